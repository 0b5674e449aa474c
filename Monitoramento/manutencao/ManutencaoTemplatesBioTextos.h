/*
 * Gives names to the numeric ids of the window's texts and shows them in the program's message
 * box. The operations pass an id to texto() for log and status lines, or to mensagem() for a box.
 * The numbers have gaps, so each is written out and none can be derived from its neighbour.
 */
#pragma once

// The texts of the biometric maintenance window's logic and the two
// helpers that show them; for ManutencaoTemplatesBio's own files only.

#include "comum/modGlobal.h"
#include "modInternacional.h"

#include <QString>

namespace TextosTemplatesBio {

inline constexpr qint32 kTitulo = 1;
inline constexpr qint32 kConectado = 3501;
inline constexpr qint32 kEnviandoUsuarios = 3502;
inline constexpr qint32 kEnviandoUsuario = 3503;
inline constexpr qint32 kExcluindoUsuarios = 3504;
inline constexpr qint32 kExcluindoUsuario = 3505;
inline constexpr qint32 kAtualizandoLista = 3506;
inline constexpr qint32 kRecebendoUsuarios = 3507;
inline constexpr qint32 kRecebendoUsuario = 3508;
inline constexpr qint32 kListaAtualizada = 3510;
inline constexpr qint32 kRecebidos = 3511;
// Also compared in aoFimOperacao to tell a finished terminal delete from a cancel or failure.
inline constexpr qint32 kExcluidos = 3512;
inline constexpr qint32 kRestaurados = 3513;
inline constexpr qint32 kZarvoAtual = 3515;
inline constexpr qint32 kTodosUsuarios = 3516;
inline constexpr qint32 kAproximadamente = 3522;
inline constexpr qint32 kOperacaoEmAndamento = 3523;
inline constexpr qint32 kPerguntaReceber = 3524;
inline constexpr qint32 kConectando = 3526;
inline constexpr qint32 kPerguntaExcluirZarvo = 3527;
inline constexpr qint32 kPerguntaExcluirLocal = 3528;
inline constexpr qint32 kPerguntaEnviar = 3530;
inline constexpr qint32 kSelecioneUsuario = 3539;
inline constexpr qint32 kUsuarios = 3540;
inline constexpr qint32 kErroComunicacao = 3552;
inline constexpr qint32 kBaseCheia = 3555;
inline constexpr qint32 kCancelada = 3556;
inline constexpr qint32 kSemZarvoBio = 3557;
inline constexpr qint32 kNaoConectado = 3558;
inline constexpr qint32 kAtualizarLista = 3559;

// Buttons and icon are combined with | in botoes. The result is the operator's answer, which
// confirmations compare with vbYes; notices ignore it.
inline qint32 mensagem(qint32 id, qint32 botoes, const QString &titulo = {})
{
    return modGlobal::ExibirMensagem(texto(id), botoes, titulo);
}

} // namespace TextosTemplatesBio
