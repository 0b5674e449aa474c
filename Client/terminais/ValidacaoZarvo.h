#pragma once

#include "FormularioZarvo.h"

#include "Conexao.h"
#include "ErroBanco.h"

#include <QList>
#include <QString>

#include <optional>

// The pages of the terminal register, in the order of its tabs.
enum class AbaZarvo {
    Geral,
    Seguranca,
    TipoLeitor,
    Leitor1,
    Leitor2,
    Porta1,
    Porta2,
    Lumo,
    Catraca,
    Torniquete,
    Mensagens,
    Funcoes,
    Sirene,
};
inline constexpr int kAbasZarvo = 13;
// The key a tab is selected by ("TAB_GERAL", ...).
QString ChaveAbaZarvo(AbaZarvo aba);

// A save the checks refused: the message, the tab to show (none for some)
// and the control to give the focus to (none for some).
struct RecusaZarvo
{
    MensagemZarvo mensagem;
    std::optional<AbaZarvo> aba;
    std::optional<FormularioZarvo::Controle> foco;
};

// What the checks before saving found, in the order the operator sees it:
// the warnings first (they never refuse), then the refusal, if any.
struct [[nodiscard]] ResultadoValidacaoZarvo
{
    QList<MensagemZarvo> avisos;
    std::optional<RecusaZarvo> recusa;
    // The master card could not be looked up: the save is refused too.
    platform::database::ErroBanco erro;
    // The kind of biometric module changed since editing began; only set
    // when the checks reached that far.
    bool biometriaAlterada = false;
    bool aceito() const { return !recusa && erro.ok(); }
};

namespace ValidacaoZarvo {

// The kind of the selected biometric module: 0 for a "Light" module, else 1.
int TipoBiometria(const FormularioZarvo &f);

// The checks before a terminal is saved, in their fixed order; the first
// that fails ends them. Nothing is written; the only setting changed is an
// invalid number of card digits, which goes back to 14. tipoBiometriaAnterior
// is the module kind when editing began.
ResultadoValidacaoZarvo Validar(
    FormularioZarvo &f, int tipoBiometriaAnterior, platform::database::Conexao &conexao);

// Whether the text (blanks around it allowed) is a dotted IPv4 address: four
// numbers from 0 to 255, each of at most three digits.
bool EnderecoIPv4(const QString &texto);
// The address as the monitor compares it with a terminal's peer: blanks and
// leading zeros gone ("192.168.001.010" gives "192.168.1.10"); any other
// text comes back trimmed.
QString EnderecoCanonico(const QString &texto);

// Text as the older runtime read numbers: whether the whole text (blanks
// around it allowed) is a number, and the number its leading characters
// form (0 when none).
bool Numerico(const QString &texto);
double Valor(const QString &texto);

} // namespace ValidacaoZarvo
