// Builds the game's content files from readable source files:
//   tarvex-content SOURCE-FOLDER CONTENT-ROOT
#include "content/ContentBuilder.h"
#include "content/ContentError.h"
#include "content/ContentScenarioReader.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const std::string usage = "Usage: tarvex-content SOURCE-FOLDER CONTENT-ROOT\n"
                              "Builds map.json, estab.json and scenario.json of the source folder into the\n"
                              "Maps, Estabs and Scenarios folders of the content root.\n\n" +
                              ContentScenarioReader::DescribeLimits();
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << usage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << usage;
        return 2;
    }
    try {
        const ContentBuilder::Outputs outputs = ContentBuilder::Build(argv[1], argv[2]);
        std::cout << "Built " << outputs.map.string() << ", " << outputs.estab.string() << " and "
                  << outputs.scenario.string() << "\n";
    } catch (const ContentError& error) {
        std::cerr << "tarvex-content: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
