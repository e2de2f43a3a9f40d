// zarnel: the game. Everything the binary does (flags, window or headless
// session, frame loop, exit report) is engine::AppRunner; the game's
// components join through their static registrations.
#include "engine/app/AppRunner.h"

int main(int argc, char** argv) { return engine::AppRunner::Main(argc, argv); }
