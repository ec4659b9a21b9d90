#include <cstdio>

int main() {
  std::puts("hornrush 0.1.0");
  return 0;
}
