#pragma once

#include "ItemArquivo.h"
#include "ItensAtualizacao.h"

#include <QStringList>

// The constants that tell the administration program's item from the
// monitor's.
struct ProgramaCarregado
{
    const char *nome; // the older name, as the update's records show it
    const char *chaveDesinstalacao; // under the machine scope
    const char *pastaProgramas; // under the programs' folder, when the key has none
    const char *recursoAccess; // the build for the file database
    const char *recursoSql; // the build for the server database
    bool aceitaMonitor1_36_0_21;
    int base; // of its six result codes
};

// The item that replaces an installed program (the administration program
// or the monitor) with the carried build, when the installed version is a
// known older one.
class CAtualizaEXE : public ItemArquivo, public IItemComBanco
{
public:
    static const ProgramaCarregado Cliente;
    static const ProgramaCarregado Monitor;
    static constexpr auto VersaoAtual = "6.3.0.7";

    explicit CAtualizaEXE(const ProgramaCarregado &programa);

    void SetTipoBancoDados(int tipo) override { m_tipoBanco = tipo; }
    int Atualizar() override;

    // The versions it replaces, in ascending order.
    QStringList VersoesConhecidas() const;

private:
    QString caminhoInstalado() const;

    const ProgramaCarregado &m_programa;
    int m_tipoBanco = 1;
};
