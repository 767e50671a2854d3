// Recording GL: a stand-in for the GL 1.1 and GLU entry points the show uses.
// Every call is appended to a list as its name and its arguments (as doubles),
// so tests can check exact call sequences.
#pragma once

#include <string>
#include <vector>

struct GlCall {
    std::string name;
    std::vector<double> args;
};

std::vector<GlCall>& glCalls();
void clearGlCalls();
// Texture names handed out by glGenTextures and not yet deleted.
const std::vector<unsigned>& liveTextureNames();
// The calls with the given name, in order.
std::vector<GlCall> callsNamed(const std::string& name);
// How many calls have the given name.
int countCalls(const std::string& name);
// Names of all recorded calls in order, joined by spaces (handy in assertion messages).
std::string callNames();
