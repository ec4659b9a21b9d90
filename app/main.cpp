#include <cstdio>
#include <cstdlib>
#include <iostream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/App.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int code = 0;
  {
    hr::app::App app;
    code = app.Run(args, std::cin, std::cout, std::cerr, [](const char* name) {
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
  }
#ifdef __EMSCRIPTEN__
  // Once the game has waited on the page, what main returns reaches nobody: exit with it.
  std::cout.flush();
  std::cerr.flush();
  emscripten_force_exit(code);
#endif
  return code;
}
