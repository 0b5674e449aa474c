#pragma once

#include <LeitoresVirtuais.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

// The enrolment of one person on the LM reader: two fingers, each taken
// three times and merged into one 256-byte template, so that a finger badly
// laid once is caught here rather than at the door.
class CapturaLM
{
public:
    struct Templates
    {
        QByteArray primeiro;
        QByteArray segundo;
    };

    // esperar: called between looks at the reader while no finger is on
    // it; false gives up the wait.
    CapturaLM(leitor_virtual::FonteDedos &dedos, std::function<bool()> esperar)
        : m_dedos(dedos)
        , m_esperar(std::move(esperar))
    { }

    // Both templates; the reason when no finger came or the three images
    // of a finger did not agree.
    [[nodiscard]] std::optional<Templates> Capturar(QString *motivo);

private:
    std::optional<QByteArray> Dedo(int numero, QString *motivo);

    leitor_virtual::FonteDedos &m_dedos;
    std::function<bool()> m_esperar;
    // The images taken of each finger so far: each differs from the others
    // a little, as a finger laid again does.
    std::map<std::uint32_t, std::uint32_t> m_amostras;
};
