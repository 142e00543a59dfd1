/*
 * Parses the arguments, runs the driver only if that gave no message, and turns any message into
 * exit status 1.
 */
#include <iostream>

#include "driver/compiler_driver.h"

int main(int argc, char** argv) {
  vorn::CompilerDriver& driver = vorn::driver();
  if (argc == 1) {
    driver.printUsage();
    return 0;
  }
  vorn::Message message = driver.parseArguments(argc, argv);
  if (!message) message = driver.run();
  if (message) {
    std::cout.flush();
    std::cerr << *message << '\n';
    return 1;
  }
  return 0;
}
