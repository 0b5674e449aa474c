#pragma once

#include <Conexao.h>
#include <ResultadoBanco.h>

#include <QByteArray>
#include <QList>
#include <QString>

// A person's stored fingerprint templates and the terminals' template queue,
// for both programs. The administration program never talks to a terminal: it
// keeps the enrolled templates of a person (UsuariosBio and its twins) and
// hands them to the biometric terminals only through queue rows (one per
// terminal and user), which the monitor takes one at a time while it polls.
//
// Families by Zarvos.EquipamentoBiometria:
//   1, 3, 5, 6  UsuariosBio       UsuariosEspecificosBio       TemplatesHamster
//   7 (LC)      UsuariosBioCama   UsuariosEspecificosBioCama   TemplatesHamsterCama
//   8 (LM)      UsuariosBioSagem  UsuariosEspecificosBioSagem  TemplatesHamsterSagem
// No row is written for a terminal of any other model (2, Lumo, has none).
//
// The terminals know a person by the card's CodigoDeBarras, never by its
// NUM_CARTAO: "card number" below is a NUM_CARTAO, which is looked up; the
// stored rows' Cartao and the queue's Usuario hold bar codes.
//
// Every procedure runs on the caller's connection and opens no transaction:
// inside a caller's transaction its statements belong to it, outside one each
// statement stands by itself (the monitor reads and deletes queue rows at any
// moment on its own connection). The first failing statement ends a procedure
// and its error is returned; what ran before stays. linhasAfetadas of a
// result is the number of queue rows written (or rows deleted, where said),
// so that a caller tells the operator that templates will go, or leave, only
// when some row was queued.
//
// Hexadecimal text, the three rules of the system:
//   - BytesParaHex (here): the LM queue's form of a stored LM template; a
//     value of 512 bytes or more is taken to be hexadecimal already and kept.
//   - the administration program's modGlobal::HexParaTexto: exactly 256 pairs
//     from the start of the text become 256 characters; fewer pairs, or a
//     pair that is not hexadecimal, leave the text unchanged.
//   - the monitor's modTemplatesZarvo::HexParaBytes and modGlobal::HexParaTexto:
//     every pair of the text, for the frames of the boards.
class FilaTemplates
{
public:
    // Whether a removal leaves out cards exempt from the finger check
    // (Cartoes.SemDigital set). The monitor's own removals (a card written
    // off, dropped in the urn, a visitor's exit) concern only cards whose
    // holder must show a finger; the administration program's removals (a
    // card taken back, changed or deleted with its person) go for every card,
    // since templates may have been sent before the card became exempt.
    enum class CartoesSemDigital { Incluir, Omitir };

    // The template families, by the terminal's EquipamentoBiometria: 1, 3, 5
    // and 6 Nitgen, 7 LC, 8 LM.
    enum class Familia { Nitgen, Lc, Lm };
    // The family's stored-template and per-terminal tables.
    static QLatin1String TabelaArmazenados(Familia familia);
    static QLatin1String TabelaEspecificos(Familia familia);

    // A terminal templates are queued for.
    struct Terminal
    {
        qint32 Numero = 0;
        qint32 EquipamentoBiometria = 0;
    };
    using Terminais = QList<Terminal>;

    explicit FilaTemplates(platform::database::Conexao &conexao)
        : m_conexao(conexao)
    { }

    // The rows of a query of Zarvos (Numero and, for the Nitgen family,
    // EquipamentoBiometria) from the current one to the end, which they are
    // left at.
    static Terminais TerminaisDe(platform::database::Registros &linhas);

    // One removal row (Usuario the card's CodigoDeBarras, Template "a", Acao
    // 1) for every terminal of the family with biometrics on, for the card
    // whose NUM_CARTAO is given, unless that terminal already has a pending
    // removal of that user; a pending send does not stop it. An unknown card
    // queues nothing.
    [[nodiscard]] platform::database::Execucao EnfileirarExclusaoHamster(
        const QString &cartao, CartoesSemDigital regra = CartoesSemDigital::Incluir);
    [[nodiscard]] platform::database::Execucao EnfileirarExclusaoCama(
        const QString &cartao, CartoesSemDigital regra = CartoesSemDigital::Incluir);
    [[nodiscard]] platform::database::Execucao EnfileirarExclusaoSagem(
        const QString &cartao, CartoesSemDigital regra = CartoesSemDigital::Incluir);
    // The three above in turn, for the card whose NUM_CARTAO is given;
    // linhasAfetadas: the removal rows of all three.
    [[nodiscard]] platform::database::Execucao EnfileirarExclusaoTodas(
        const QString &cartao, CartoesSemDigital regra = CartoesSemDigital::Incluir);
    // The same in all three families, for the card whose CodigoDeBarras is
    // given: the code a terminal read (the monitor holds no NUM_CARTAO then).
    [[nodiscard]] platform::database::Execucao EnfileirarExclusaoCodigoDeBarras(
        const QString &codigoDeBarras, CartoesSemDigital regra = CartoesSemDigital::Incluir);

    // Stored rows of all three families bound to the card's bar code are
    // bound to no card (Cartao NULL); whose they are is not looked at.
    // linhasAfetadas: the stored rows unbound.
    [[nodiscard]] platform::database::Execucao DesvincularCartaoUsuariosBio(const QString &cartao);
    // The person's stored rows of all three families are bound to the card's
    // bar code, when the card is held by that person; otherwise nothing
    // changes. linhasAfetadas: the stored rows bound.
    [[nodiscard]] platform::database::Execucao VincularCartaoUsuariosBio(
        qint64 codPessoa, const QString &cartao);

    // A send row per terminal from the person's stored row of the family
    // (the first the database holds), under the user number the terminal
    // knows the bound card by. Skipped without a message: a stored row bound
    // to no card or to card 0; in the Nitgen family a model 1 terminal for a
    // card longer than 10 characters, a model 3 one for a card longer than 8,
    // and a terminal of no Nitgen model. Models 1 and 3 get the card as
    // stored, every other terminal the card left-padded with "0" to 16.
    [[nodiscard]] platform::database::Execucao EnfileirarDigitaisHamster(
        qint64 codPessoa, const Terminais &terminais);
    [[nodiscard]] platform::database::Execucao EnfileirarDigitaisCama(
        qint64 codPessoa, const Terminais &terminais);
    // LM: the templates go as hexadecimal text (BytesParaHex), and a pending
    // row of the same terminal and user is replaced rather than joined by a
    // second one; a pending removal there becomes this send.
    [[nodiscard]] platform::database::Execucao EnfileirarDigitaisSagem(
        qint64 codPessoa, const Terminais &terminais);
    // The same for templates of no stored row (a card without a holder, sent
    // to the terminals only): the card as the terminals know it and the
    // templates in their hexadecimal form (or NULL).
    [[nodiscard]] platform::database::Execucao EnfileirarTemplatesSagem(const QString &cartao,
        const QVariant &template1, const QVariant &template2, const Terminais &terminais);

    // Upper-case hexadecimal digits, two per byte ("0A" for 10); a value of
    // 512 bytes or more comes back unchanged, an empty one empty.
    static QByteArray BytesParaHex(const QByteArray &bytes);

    // The person's stored templates queued for every terminal that receives
    // them automatically (EnvioAutomaticoBioVisitante), family by family.
    // linhasAfetadas: the rows queued (0 when no terminal receives them, or
    // the person has no template a terminal could take).
    [[nodiscard]] platform::database::Execucao EnviarDigitaisVisitanteAutomatico(qint64 codPessoa);

    // Whether the person has a stored row in any family.
    [[nodiscard]] platform::database::ResultadoBanco<bool> PossuiDigitalCadastrada(
        qint64 codPessoa);

    // The per-terminal row that records the stored user (its Codigo) as sent
    // to the terminal, unless the row is there already (another station may
    // have written it meanwhile). linhasAfetadas: 1 when written, else 0.
    [[nodiscard]] platform::database::Execucao GravarUsuarioEspecifico(
        Familia familia, qint64 codigoUsuario, qint32 numeroZarvo);

    // The per-terminal rows of the person's stored rows, in all three
    // families. linhasAfetadas: the rows deleted.
    [[nodiscard]] platform::database::Execucao ExcluirUsuariosEspecificosBio(qint64 codPessoa);

    // The person's fingerprints leave the system: with a card number, its
    // user is queued for removal in all three families (every card, exempt or
    // not); then, when the person has stored templates, their per-terminal
    // rows and the stored rows are deleted. linhasAfetadas: the removal rows
    // queued.
    [[nodiscard]] platform::database::Execucao ExcluirDigitaisPessoa(
        qint64 codPessoa, const QString &cartao);

private:
    platform::database::Conexao &m_conexao;
};
