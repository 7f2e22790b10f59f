// Program start, main loop, exit step and the console interrupt.
#pragma once

int program_main(int argc, char** argv);
void start_up();
void main_loop();
void exit_step();
// Prints the text and a line feed, in console mode only.
void print_console_line(const char* text);

// The three interrupt handlers; each re-arms one of them first.
void ignore_interrupt(int sig);
void interrupt_quit(int sig);
void interrupt_search(int sig);
// Installs a handler for the console interrupt, without restarting reads.
void arm_interrupt(void (*handler)(int));
// SIGTERM and SIGPIPE (a closed output) end the program as "quit" does.
void terminate_on_signal(int sig);
void arm_termination();
