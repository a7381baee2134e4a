/*
 * Runs the test service program by handing its arguments to TestServiceMain.
 */
#include "test_service.h"

int main(int argc, char** argv) { return TestServiceMain(argc, argv); }
