#pragma once

#include "ItemArquivo.h"

#include <QStringList>

// A terminal library the monitor loads by name, replaced when the installed
// version is one of the older ones its row names (the serial library
// CAtualizaZarvo2K, the TCP library CAtualizaZarvoTCP).
struct BibliotecaVersionada
{
    const char *nome; // the older name (ArquivosCarregados)
    const char *versaoAtual;
    QStringList substituidas;
    int base; // of its six result codes
};

class CAtualizaBibliotecaVersao : public ItemArquivo
{
public:
    static const BibliotecaVersionada Zarvo2K;
    static const BibliotecaVersionada ZarvoTCP;

    explicit CAtualizaBibliotecaVersao(const BibliotecaVersionada &biblioteca);
    int Atualizar() override;

private:
    const BibliotecaVersionada &m_biblioteca;
};
