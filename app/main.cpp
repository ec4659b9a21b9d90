#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  hr::app::App app;
  const int code = app.Run(args, std::cin, std::cout, std::cerr, [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  });
  if (app.killed()) {
    // kill ends the process at once: no quit notification, no teardown of the scenes.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
