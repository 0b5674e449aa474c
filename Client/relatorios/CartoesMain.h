#pragma once

#include "RelatoriosCartoes.h"

#include <CFormSelecaoRegistros.h>

#include <functional>
#include <memory>

// The main window's card-list tools: tolRelCartoesF, V and L run their list
// at once; tolRelCartoesP first asks for a period and the employees or card
// numbers in the record picker.
namespace CartoesMain {

// The picker as the provisional cards' tool sets it up: its captions (texts
// 3063 to 3076), its messages (3077 to 3081) and its two modes, by employee
// (3627) and by card (1304).
void PrepararSeletor(CFormSelecaoRegistros &seletor, platform::database::Conexao &conexao);
// What the operator chose in it.
RelatoriosCartoes::EscolhaProvisorios Escolha(const CFormSelecaoRegistros &seletor);

// Runs the tool's list; nullopt for a tool that is not a card list, or a
// cancelled picker (nothing is shown then). janela makes the picker's
// dialog.
std::optional<DesfechoRelatorio> Executar(const QString &ferramenta, PortarisData &dados,
    IApresentacaoRelatorio &apresentacao,
    const std::function<std::unique_ptr<IJanelaSelecaoRegistro>()> &janela, const QDateTime &agora);

} // namespace CartoesMain
