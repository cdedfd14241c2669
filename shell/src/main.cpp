/*
 * Program entry point: returns the status of zobrin::run as the process exit code.
 */
#include "lib/shell.h"

int main() { return zobrin::run(); }
