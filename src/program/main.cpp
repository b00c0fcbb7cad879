/*
 * Passes the arguments to runProgram and returns its exit code.
 */
#include "program/application.h"

int main(int argc, char** argv) {
    return rtk::runProgram(argc, argv);
}
