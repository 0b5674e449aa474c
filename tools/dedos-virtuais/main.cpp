// Lays fingers on the virtual readers during a demo: each finger id typed is
// appended to the finger file the virtual Nitgen and LC libraries read
// (PORTARIS_DEDOS, or the file given as the only argument). An empty line
// lays the last finger again (the LC reader takes three images of a finger).

#include "LeitoresVirtuais.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    const char *doAmbiente = std::getenv(leitor_virtual::VariavelDedos);
    const std::string arquivo = argc > 1 ? argv[1] : (doAmbiente ? doAmbiente : "");
    if (arquivo.empty() || argc > 2) {
        std::cerr << "usage: dedos-virtuais [finger file]\n"
                     "  the finger file defaults to $"
                  << leitor_virtual::VariavelDedos << '\n';
        return 2;
    }
    std::string ultimo;
    std::string linha;
    std::cout << "Finger id (empty: the last again, Ctrl-D ends): " << std::flush;
    while (std::getline(std::cin, linha)) {
        if (linha.empty())
            linha = ultimo;
        if (linha.empty() || linha.size() > 9
            || linha.find_first_not_of("0123456789") != std::string::npos) {
            std::cout << "a finger id is a number of up to 9 digits\n";
        } else {
            std::ofstream saida(arquivo, std::ios::app);
            saida << linha << '\n';
            if (!saida) {
                std::cerr << "cannot write " << arquivo << '\n';
                return 1;
            }
            ultimo = linha;
            std::cout << "finger " << linha << " laid on the reader\n";
        }
        std::cout << "Finger id: " << std::flush;
    }
    std::cout << '\n';
    return 0;
}
