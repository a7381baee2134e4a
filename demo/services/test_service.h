// The test service program's body, shared by its own program
// (test_service_main.cpp) and the listener stand-in, which reads the same
// arguments from a file.
#pragma once

// argv: <program> <start ms> <stop ms> [<log file>]. The program's exit code.
int TestServiceMain(int argc, char** argv);
