// layercheck <src folder> [rule file]: prints every include under the source
// folder that breaks the layer rule (by default <src folder>/layers.txt) and
// exits 1 when there is one.
#include "layers.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: layercheck <src folder> [rule file]\n";
        return 2;
    }
    const std::filesystem::path src = argv[1];
    const std::filesystem::path rulefile = argc == 3 ? std::filesystem::path(argv[2]) : src / "layers.txt";
    std::ifstream in(rulefile);
    if (!in) {
        std::cerr << "layercheck: cannot read " << rulefile << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto faults = layercheck::check(src, layercheck::parserules(text.str()));
    for (const std::string& f : faults) std::cout << f << "\n";
    if (!faults.empty()) {
        std::cout << faults.size() << " include(s) break the layer rule of " << rulefile.string() << "\n";
        return 1;
    }
    std::cout << "every include keeps the layer rule\n";
    return 0;
}
