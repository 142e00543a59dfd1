// vorn-randprog [--c99] [--checks] SEED: writes the random program of that seed
// (tools/randprog/generator.h) on standard output, for the dialect or, with --c99, for
// C's integer model (vorn -std=c99); with --checks, also the globals only gpsim reads,
// one "name size value" line each, on standard error.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/randprog/generator.h"

int main(int argc, char** argv) {
  bool checks = false;
  vorn::randprog::Model model = vorn::randprog::Model::kDialect;
  const char* seedText = nullptr;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--checks") == 0) checks = true;
    else if (std::strcmp(argv[k], "--c99") == 0) model = vorn::randprog::Model::kC;
    else seedText = argv[k];
  }
  char* end = nullptr;
  const unsigned long long seed = seedText ? std::strtoull(seedText, &end, 10) : 0;
  if (!seedText || *end != '\0') {
    std::cerr << "usage: vorn-randprog [--c99] [--checks] SEED\n";
    return 2;
  }
  const vorn::randprog::Program program = vorn::randprog::generate(seed, model);
  std::cout << program.text;
  if (checks)
    for (const vorn::randprog::TargetCheck& c : program.targetChecks)
      std::cerr << c.name << " " << c.size << " " << c.value << "\n";
  return 0;
}
