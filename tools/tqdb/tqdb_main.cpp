// tqdb: command-line access to database files through the engine.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("usage: tqdb <command> <file>\n"
              "  The database engine is being built; no commands yet.\n");
  return argc > 1 ? 2 : 0;
}
