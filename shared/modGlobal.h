#pragma once

#include "ICaixaMensagem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// The message box helper and the small path, text and date helpers every
// program compiles in.
namespace modGlobal {

// Message box flags and answers, in the platform's layout.
enum : qint32 {
    vbOKOnly = 0x0,
    vbOKCancel = 0x1,
    vbAbortRetryIgnore = 0x2,
    vbYesNoCancel = 0x3,
    vbYesNo = 0x4,
    vbRetryCancel = 0x5,
    vbCritical = 0x10,
    vbQuestion = 0x20,
    vbExclamation = 0x30,
    vbInformation = 0x40,
    vbDefaultButton2 = 0x100,
    vbDefaultButton3 = 0x200,
};
enum : qint32 {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

// The box every message goes through. Until a program installs its own, a
// message is written to the log and answered with the box's default button.
void DefinirCaixaMensagem(std::shared_ptr<ICaixaMensagem> caixa);
ICaixaMensagem &CaixaMensagem();

// The error a caller is handling, for boxes that show its details.
struct Erro
{
    qint32 numero = 0;
    QString descricao;
};

// The administration program's box: titled with the version caption, then
// " - Erro" for the stop icon or " - Aviso" for the exclamation icon, then
// " - " and the extra title when there is one. With an error, the prompt gets
// two carriage returns, its description and " (0x<hex>/<decimal>)". A help
// context other than -1 offers the program's help file at that topic.
qint32 ExibirMensagem(const QString &texto, qint32 botoes, const std::optional<Erro> &erro,
    const QString &tituloExtra, qint32 contextoAjuda);
// The monitor's box: the title given, "Portaris" when it is empty.
qint32 ExibirMensagem(const QString &texto, qint32 botoes, const QString &titulo);
// The same box as a notice that waits for nobody (ICaixaMensagem::Avisar).
void AvisarMensagem(const QString &texto, qint32 botoes, const QString &titulo);

// An input box through the program's message box: the text typed, nullopt
// when cancelled.
std::optional<QString> PerguntarTexto(
    const QString &prompt, const QString &titulo, const QString &padrao);

// The error details as ExibirMensagem appends them.
QString DetalhesErro(const Erro &erro);

struct Versao
{
    int maior;
    int menor;
    int revisao;
};
Versao VersaoPrograma();
// "6.3.7"
QString VersaoTexto();
// Text 1, " - ", text 13634, ": " and the version: "Portaris - Cliente Versão: 6.3.7".
QString TituloVersao();
// The title of boxes that have none of their own: the application's name.
QString TituloAplicacao();

// Paths end in the folder separator of this system, "/".
void AdicionarBarraFinal(QString &caminho);
// The program folder (PORTARIS_HOME) with a final "/".
QString CaminhoAplicacao();
QString CortarNulo(const QString &texto);
// "'mm/dd/yyyy hh:nn:ss'"
QString FormatarDataSQL(const QDateTime &dataHora);
// Always false: callers of the original asked after clearing the error.
bool OcorreuErro();

} // namespace modGlobal
