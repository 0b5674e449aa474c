/*
 * Reads from the environment which virtual readers are present, and supplies the ids of the
 * fingers laid on them. A finger request is served from the queue first; the file is opened again
 * only when the queue is empty, and read on from the remembered offset. Each source has its own
 * queue and offset, so two sources on one file both deliver all its fingers.
 */
#include "LeitoresVirtuais.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace leitor_virtual {

namespace {

std::string minusculas(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string aparado(const std::string &s)
{
    const auto inicio = s.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos)
        return {};
    return s.substr(inicio, s.find_last_not_of(" \t\r\n") - inicio + 1);
}

} // namespace

Leitores LeitoresPresentes()
{
    const char *valor = std::getenv(VariavelLeitores);
    const std::string texto = minusculas(aparado(valor ? valor : ""));
    Leitores l;
    if (texto.empty())
        return l;
    // A non-empty value replaces the defaults, so a text with only unknown names leaves no reader
    // present, yet does not set nenhum.
    l.nitgen = l.lc = l.lm = false;
    if (texto == "nenhum") {
        l.nenhum = true;
        return l;
    }
    std::stringstream partes(texto);
    std::string nome;
    while (std::getline(partes, nome, ',')) {
        nome = aparado(nome);
        l.nitgen = l.nitgen || nome == "nitgen";
        l.lc = l.lc || nome == "lc";
        l.lm = l.lm || nome == "lm";
    }
    return l;
}

void FonteDedos::lerArquivo()
{
    const char *arquivo = std::getenv(VariavelDedos);
    if (!arquivo || !*arquivo)
        return;
    // Another path starts at its beginning; the old offset means nothing there.
    if (m_arquivo != arquivo) {
        m_arquivo = arquivo;
        m_lido = 0;
    }
    std::ifstream entrada(m_arquivo, std::ios::binary);
    if (!entrada)
        return;
    entrada.seekg(m_lido);
    std::string linha;
    // Only whole lines: a line still being written is read next time.
    while (std::getline(entrada, linha) && !entrada.eof()) {
        // Counted before trimming, with 1 for the newline, so that the offset matches the bytes in
        // the file even with a carriage return or spaces. Rejected lines count too and are not
        // read again.
        m_lido += static_cast<long long>(linha.size()) + 1;
        linha = aparado(linha);
        // Nine digits at most keep the number within 32 bits, and digits only keep stoul from
        // throwing.
        if (linha.empty() || linha.size() > 9
            || linha.find_first_not_of("0123456789") != std::string::npos)
            continue;
        m_fila.push_back(static_cast<std::uint32_t>(std::stoul(linha)));
    }
}

std::optional<std::uint32_t> FonteDedos::Proximo()
{
    if (m_fila.empty())
        lerArquivo();
    if (m_fila.empty())
        return std::nullopt;
    const std::uint32_t dedo = m_fila.front();
    m_fila.pop_front();
    return dedo;
}

bool FonteDedos::HaDedo()
{
    if (m_fila.empty())
        lerArquivo();
    return !m_fila.empty();
}

} // namespace leitor_virtual
