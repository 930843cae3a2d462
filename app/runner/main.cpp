#include <cstdio>
int main() {
  std::puts("superhero: the runner is not built yet");
  return 0;
}
