/*
 * Holds an employee's time-clock data in Dados between his FuncionariosIntegracao row and the
 * window's boxes. Carregar reads the row, and the two SairCartao methods copy a number into boxes
 * still empty. Verificar normalises and completes Dados in place while testing it, so Salvar,
 * which writes Dados nearly as it stands, relies on a check having passed first. A check has three
 * outcomes: a database error, a refusal, or an empty optional when nothing is wrong.
 */
#include "DadosGerenciadorRep.h"

#include "CCadastroGerenciadorRep.h"
#include "CGerenciadorRepBD.h"

#include <Conexao.h>
#include <Registros.h>

#include <shared/RemoveCaracteresEspeciais.h>
#include <shared/modPortarisClientGlobal.h>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::ResultadoBanco;
using RecusaRep = DadosGerenciadorRep::Recusa;

namespace {

constexpr qint32 kPisInvalido = 13669;
constexpr qint32 kSenhaObrigatoria = 13671;
constexpr qint32 kSenhasDiferentes = 13672;
constexpr qint32 kSenhaQuatroDigitos = 13674;
constexpr qint32 kCartaoObrigatorio = 13713;
constexpr qint32 kSemCpfResponsavel = 13773;
// Eleven digits of the PIS and a zero in front.
constexpr int kTamanhoPis = 12;
constexpr int kTamanhoSenhaRelogio = 4;
// An older REP manager's settings have no ValidaPis among their first six
// fields, and always ask for the rule.
constexpr int kCamposSemRegraPis = 6;

// A time-clock refusal: the register's box without an icon, under the
// window's caption, the control focused wherever it lies.
DadosGerenciadorRep::Verificacao RecusaRelogio(
    qint32 passo, qint32 texto, int aba, const char *controle)
{
    // The optional is spelled out because the result must hold a refusal: an empty optional would
    // mean that the checks passed.
    return std::optional<RecusaRep>(
        RecusaRep { passo, texto, 0, {}, 0, aba, QString::fromLatin1(controle),
            VerificacoesFuncionario::Foco::Visivel, RecusaRep::Titulo::Janela });
}

// A null column and a blank one both come out as empty text.
QString TextoDaColuna(const Registros &r, const char *coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    return r.nulo(nome) ? QString() : r.texto(nome).trimmed();
}

// Null counts as no.
bool SimDaColuna(const Registros &r, const char *coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    return !r.nulo(nome) && r.booleano(nome);
}

// " 00-123 " becomes "00123" and then "123".
QString DigitosSemZeros(const QString &texto)
{
    return VerificacoesFuncionario::RemoveZerosEsquerda(
        modPortarisClientGlobal::SomenteDigitos(texto.trimmed()));
}

// The uniqueness checks, in their order: the column and the message.
struct Unica
{
    const char *coluna;
    qint32 texto;
};
// Paired by position with valores in VerificarDadosGerenciador: an entry added or moved here needs
// the same change there, or a column is compared with another box's value.
constexpr Unica kUnicas[] = { { "PIS", 13675 }, { "Numero", 13678 }, { "NumeroProx", 13676 },
    { "NumeroBarras", 13677 }, { "Matricula", 13679 } };

} // namespace

QList<qint32> DadosGerenciadorRep::TextosModos()
{
    return { 13703, 13704, 13705, 13706 };
}

bool DadosGerenciadorRep::ValidarPIS(const QString &pis)
{
    QString t = pis;
    t.remove(QLatin1Char('.'));
    t.remove(QLatin1Char('-'));
    t.remove(QStringLiteral("//"));
    // Underscores do not count towards the eleven, so "1234567890_" is one digit short. They stay
    // in t, where one among the first eleven characters fails the digit test.
    if (QString(t).remove(QLatin1Char('_')).size() != 11)
        return false;
    const QString onze = t.left(11);
    for (const QChar c : onze) {
        if (!c.isDigit())
            return false;
    }
    // Eleven zeros would otherwise pass: their sum is 0, which gives the check digit 0.
    if (onze.left(10).toLongLong() < 9999)
        return false;
    static constexpr int pesos[] = { 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 };
    int soma = 0;
    for (int i = 0; i < 10; ++i)
        soma += pesos[i] * onze.at(i).digitValue();
    // 1200000000 sums to 3 + 4 = 7, so its check digit is 4. 1234567890 sums to 231, a multiple of
    // 11: the result 11 is taken as 0, and 12345678900 is valid.
    int digito = 11 - soma % 11;
    if (digito >= 10)
        digito = 0;
    return digito == onze.at(10).digitValue();
}

QString DadosGerenciadorRep::NomeExibicao(const QString &nome)
{
    // The cut comes before the special characters are handled, so only the first sixteen
    // characters of the trimmed name matter.
    return RemoveCaracteresEspeciais(nome.trimmed().left(16)).toUpper();
}

void DadosGerenciadorRep::Novo()
{
    Dados = Campos {};
    PossuiIntegracao = false;
}

ErroBanco DadosGerenciadorRep::Carregar(Conexao &conexao, qint32 codPessoa)
{
    Dados = Campos {};
    const Registros r = conexao.consultar(
        QStringLiteral("SELECT * FROM FuncionariosIntegracao WHERE COD_PESSOA = ?"), { codPessoa });
    // An employee without a row is no failure: erro() is then ok and the boxes keep their
    // defaults.
    if (!r.ok() || r.eof())
        return r.erro();
    Dados.pis = TextoDaColuna(r, "PIS");
    Dados.numTeclado = TextoDaColuna(r, "Numero");
    // Keeps the PIS as stored, while Dados.pis follows the edit.
    PisLido = Dados.pis;
    Dados.numCartaoProx = TextoDaColuna(r, "NumeroProx");
    Dados.numCartaoBarras = TextoDaColuna(r, "NumeroBarras");
    Dados.matricula = TextoDaColuna(r, "Matricula");
    Dados.senha = TextoDaColuna(r, "Senha");
    // Filled from the stored password so that an untouched one passes the comparison in Verificar.
    Dados.confirmaSenha = Dados.senha;
    // The last that applies wins.
    if (SimDaColuna(r, "VerificaBio"))
        Dados.modo = Biometrico;
    if (SimDaColuna(r, "DuplaVerificacao"))
        Dados.modo = Dupla;
    if (!Dados.senha.isEmpty())
        Dados.modo = Senha;
    return {};
}

ErroBanco DadosGerenciadorRep::PreencherNumerosCartao(Conexao &conexao, const QString &cartao)
{
    // Nothing to look up without a card, or when both card boxes already show its number.
    if (cartao.isEmpty() || (cartao == Dados.numCartaoProx && cartao == Dados.numCartaoBarras))
        return {};
    const Registros r = conexao.consultar(
        QStringLiteral("SELECT CodigoDeBarras FROM Cartoes WHERE NUM_CARTAO = ?"), { cartao });
    if (!r.ok())
        return r.erro();
    // A card missing from Cartoes falls back on the PIS; one found with a null bar code gives
    // empty text.
    const QString numero = r.eof() ? Dados.pis : TextoDaColuna(r, "CodigoDeBarras");
    // All four boxes are overwritten, filled or not, unlike in the SairCartao methods.
    for (QString *caixa :
        { &Dados.numCartaoBarras, &Dados.numCartaoProx, &Dados.matricula, &Dados.numTeclado })
        *caixa = numero;
    return {};
}

void DadosGerenciadorRep::SairCartaoBarras()
{
    // Only empty boxes take the number: what was typed in them stays.
    for (QString *caixa : { &Dados.numCartaoProx, &Dados.numTeclado, &Dados.matricula }) {
        if (caixa->isEmpty())
            *caixa = Dados.numCartaoBarras;
    }
}

void DadosGerenciadorRep::SairCartaoProx()
{
    // The matricula is left alone here; Verificar fills it from this same box if it is still
    // empty.
    for (QString *caixa : { &Dados.numCartaoBarras, &Dados.numTeclado }) {
        if (caixa->isEmpty())
            *caixa = Dados.numCartaoProx;
    }
}

ResultadoBanco<std::optional<bool>> DadosGerenciadorRep::RegraPis(CGerenciadorRepBD &link)
{
    link.Connect();
    // An empty optional says that the rule could not be asked; Verificar treats it as no rule.
    if (!link.IntegracaoRepHabilitada || !link.Connection())
        return std::optional<bool>();
    const Registros r
        = link.Connection()->consultar(QStringLiteral("SELECT * FROM Configuracoes LIMIT 1"));
    // Closed before the result is examined, so that the error and both answers leave by the same
    // closed link. The rows are still read below.
    link.FechaConexao();
    if (!r.ok())
        return r.erro();
    if (r.campos() <= kCamposSemRegraPis)
        return std::optional<bool>(true);
    // No settings row, no such column or a null value all mean that the rule is off.
    return std::optional<bool>(
        !r.eof() && r.temCampo(QStringLiteral("ValidaPis")) && SimDaColuna(r, "ValidaPis"));
}

DadosGerenciadorRep::Verificacao DadosGerenciadorRep::Verificar(Conexao &conexao, const Entrada &e)
{
    auto &d = Dados;
    // The boxes are rewritten even if a later check refuses. The PIS keeps its leading zeros,
    // unlike the card numbers, because VerificarPIS judges it by its length.
    d.pis = modPortarisClientGlobal::SomenteDigitos(d.pis.trimmed());
    for (QString *caixa : { &d.numCartaoBarras, &d.matricula, &d.numTeclado, &d.numCartaoProx })
        *caixa = DigitosSemZeros(*caixa);
    d.senha = modPortarisClientGlobal::SomenteDigitos(d.senha.trimmed());
    d.confirmaSenha = modPortarisClientGlobal::SomenteDigitos(d.confirmaSenha.trimmed());

    // Tested before the empty PIS, so a missing CPF refuses even an employee without time-clock
    // data.
    if (e.cpfResponsavel.trimmed().isEmpty())
        return RecusaRelogio(26, kSemCpfResponsavel, -1, "txtNome");
    // No PIS means nothing more to check: the numbers and the password are not looked at.
    if (d.pis.isEmpty())
        return std::optional<Recusa>();
    if (e.cartao.isEmpty())
        return RecusaRelogio(28, kCartaoObrigatorio, CadastroFuncionarios::AbaDados, "txtCartao");
    if (e.regraPis) {
        const auto regra = e.regraPis();
        if (!regra.ok())
            return regra.erro();
        if (regra->value_or(false)) {
            if (auto recusa = VerificarPIS(e.aceitarPis12))
                return std::optional<Recusa>(std::move(*recusa));
        }
    }
    // With the rule off any length arrives here: "123" becomes "000000000123". A PIS that
    // VerificarPIS already brought to twelve is unchanged.
    while (d.pis.trimmed().size() < kTamanhoPis)
        d.pis = QStringLiteral("0") + d.pis.trimmed();
    // Catches a typed "0", which is not empty but pads to twelve zeros.
    if (d.pis == QString(kTamanhoPis, QLatin1Char('0')))
        return RecusaRelogio(31, kPisInvalido, -1, "txtPis");
    // One empty box is enough to start the lookup, which may then replace the other numbers too.
    if (d.numTeclado.isEmpty() || d.numCartaoProx.isEmpty() || d.numCartaoBarras.isEmpty()) {
        if (ErroBanco erro = PreencherNumerosCartao(conexao, e.cartao); !erro.ok())
            return erro;
    }
    // Set only after the lookup: an earlier "0" would make the box look filled and hide that it
    // was missing.
    if (d.numTeclado.isEmpty())
        d.numTeclado = QStringLiteral("0");
    if (d.matricula.isEmpty())
        d.matricula = d.numCartaoProx;
    Verificacao unicos = VerificarDadosGerenciador(conexao, e.codEmpresa.toInt(), e.codPessoa);
    // An error and a refusal are both handed on as they came.
    if (!unicos.ok() || unicos->has_value())
        return unicos;
    if (d.modo == Senha) {
        // The first fault wins: an empty box, then the length, then the difference. "12" typed
        // twice asks for four digits; "1234" and "1235" are reported as different.
        const qint32 texto = d.senha.isEmpty() || d.confirmaSenha.isEmpty() ? kSenhaObrigatoria
            : d.senha.size() != kTamanhoSenhaRelogio                        ? kSenhaQuatroDigitos
            : d.senha != d.confirmaSenha                                    ? kSenhasDiferentes
                                                                            : 0;
        if (texto != 0)
            return RecusaRelogio(35, texto, CadastroFuncionarios::AbaDados, "txtSenhaGerenciador");
    }
    return std::optional<Recusa>();
}

// Returns no value when the PIS is accepted. Its only change to Dados is the zero put before a
// valid eleven-digit number.
std::optional<DadosGerenciadorRep::Recusa> DadosGerenciadorRep::VerificarPIS(
    const std::function<bool()> &aceitarPis12)
{
    // The PIS box lies on the data tab: it comes to the front first, so that
    // the box can take the focus.
    const auto recusa = [](qint32 texto) {
        return Recusa { 29, texto, 0, {}, 0, CadastroFuncionarios::AbaDados,
            QStringLiteral("txtPis"), VerificacoesFuncionario::Foco::Visivel,
            Recusa::Titulo::Janela };
    };
    const QString t = Dados.pis.trimmed();
    if (t.size() == kTamanhoPis) {
        if (!t.startsWith(QLatin1Char('0'))) {
            // Twelve digits without a leading zero are left to the caller's answer; with no one to
            // ask they are refused. This refusal carries text 0, not the invalid-PIS message.
            if (!aceitarPis12 || !aceitarPis12())
                return recusa(0);
        } else if (!ValidarPIS(t.right(11))) {
            // The check digit covers the eleven digits after the zero.
            return recusa(kPisInvalido);
        }
    }
    if (t.size() > 11)
        return std::nullopt;
    // Anything shorter than eleven digits fails inside ValidarPIS and ends in the refusal below.
    if (ValidarPIS(t)) {
        Dados.pis = QStringLiteral("0") + Dados.pis;
        return std::nullopt;
    }
    return recusa(kPisInvalido);
}

DadosGerenciadorRep::Verificacao DadosGerenciadorRep::VerificarDadosGerenciador(
    Conexao &conexao, qint32 codEmpresa, qint32 codPessoa)
{
    // In the order of kUnicas, which the loop walks with the same index.
    const QString valores[] = { Dados.pis.trimmed(), DigitosSemZeros(Dados.numTeclado),
        DigitosSemZeros(Dados.numCartaoProx), DigitosSemZeros(Dados.numCartaoBarras),
        DigitosSemZeros(Dados.matricula) };
    for (size_t i = 0; i < std::size(kUnicas); ++i) {
        const auto existe = ExisteDuplicidadeGerenciador(
            conexao, kUnicas[i].coluna, valores[i], codEmpresa, codPessoa);
        if (!existe.ok())
            return existe.erro();
        // The first clash ends the loop, so one message is given even if several numbers are
        // taken.
        if (*existe)
            return std::optional<Recusa>(
                Recusa { 34, kUnicas[i].texto, 0, {}, 0, CadastroFuncionarios::AbaDados, {},
                    VerificacoesFuncionario::Foco::Nenhum, Recusa::Titulo::Nenhum });
    }
    return std::optional<Recusa>();
}

ResultadoBanco<bool> DadosGerenciadorRep::ExisteDuplicidadeGerenciador(
    Conexao &conexao, const char *coluna, const QString &valor, qint32 codEmpresa, qint32 codPessoa)
{
    // Worked out again at each call: whether this employee already has a row, which decides if the
    // search must leave him out. Code 0, a new employee, has none.
    PossuiIntegracao = false;
    if (codPessoa != 0) {
        const Registros r = conexao.consultar(
            QStringLiteral("SELECT COD_PESSOA FROM FuncionariosIntegracao WHERE COD_PESSOA = ?"),
            { codPessoa });
        if (!r.ok())
            return r.erro();
        PossuiIntegracao = !r.eof();
    }
    // The column is one of this file's constants.
    const QString campo = QStringLiteral("FuncionariosIntegracao.") + QLatin1String(coluna);
    // The company is reached through the employee's department, so the same number may exist in
    // two companies.
    QString sql = QStringLiteral("SELECT %1 FROM ((Funcionarios INNER JOIN Departamentos ON "
                                 "Funcionarios.COD_DEPARTAMENTO = Departamentos.COD_DEPARTAMENTO) "
                                 "INNER JOIN Empresas ON Empresas.COD_EMPRESA = "
                                 "Departamentos.COD_EMPRESA) INNER JOIN FuncionariosIntegracao ON "
                                 "FuncionariosIntegracao.COD_PESSOA = Funcionarios.COD_PESSOA "
                                 "WHERE Empresas.COD_EMPRESA = ? AND %1 = ?")
                      .arg(campo);
    QVariantList valores { codEmpresa, valor };
    // No keypad number is stored as "0": it never clashes.
    if (qstrcmp(coluna, "Numero") == 0)
        sql += QStringLiteral(" AND FuncionariosIntegracao.Numero <> '0'");
    if (PossuiIntegracao) {
        // This placeholder is the last in the text, so its value is appended last; the Numero
        // condition has none and shifts nothing.
        sql += QStringLiteral(" AND FuncionariosIntegracao.COD_PESSOA <> ?");
        valores << codPessoa;
    }
    const Registros r = conexao.consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    return !r.eof();
}

ErroBanco DadosGerenciadorRep::Salvar(
    Conexao &conexao, qint32 codPessoa, const QString &nome, CCadastroGerenciadorRep &rep)
{
    const auto &d = Dados;
    // This value stands for an employee without a row; a stored row replaces it below.
    rep.SetSalvaPis(d.pis.trimmed());
    const Registros guardada = conexao.consultar(
        QStringLiteral("SELECT PIS FROM FuncionariosIntegracao WHERE COD_PESSOA = ?"),
        { codPessoa });
    if (!guardada.ok())
        return guardada.erro();
    // The REP manager finds him by the PIS he had before.
    if (!guardada.eof())
        rep.SetSalvaPis(TextoDaColuna(guardada, "PIS"));
    // One list serves both statements: the INSERT names its columns in the UPDATE's order, with
    // COD_PESSOA last to match the WHERE. The password goes in only in its own mode, because
    // Carregar takes a non-empty one as that mode whatever the flags say.
    const QVariantList valores { NomeExibicao(nome), d.pis.trimmed(), d.numTeclado.trimmed(),
        d.numCartaoProx.trimmed(), d.numCartaoBarras.trimmed(), d.matricula.trimmed(),
        d.modo == Biometrico, d.modo == Dupla,
        d.modo == Senha ? d.senha.trimmed() : QStringLiteral(""), codPessoa };
    // Another station may have written or deleted his row since it was read.
    auto r
        = conexao.executar(QStringLiteral("UPDATE FuncionariosIntegracao SET NomeExibicao = ?, "
                                          "PIS = ?, Numero = ?, NumeroProx = ?, "
                                          "NumeroBarras = ?, Matricula = ?, VerificaBio = ?, "
                                          "DuplaVerificacao = ?, Senha = ? WHERE COD_PESSOA = ?"),
            valores);
    // Ends here on an error or once a row was updated; only a clean update that touched no row
    // goes on to the INSERT.
    if (!r.ok() || r.linhasAfetadas > 0)
        return r.erro;
    return conexao
        .executar(QStringLiteral("INSERT INTO FuncionariosIntegracao (NomeExibicao, PIS, Numero, "
                                 "NumeroProx, NumeroBarras, Matricula, VerificaBio, "
                                 "DuplaVerificacao, Senha, COD_PESSOA) VALUES (?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ?)"),
            valores)
        .erro;
}
