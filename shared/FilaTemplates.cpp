#include "FilaTemplates.h"

#include "modPortarisClientGlobal.h"

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Execucao;
using platform::database::Registros;
using platform::database::ResultadoBanco;

namespace {

// Table names and model lists are program constants, never outside text.
struct FamiliaBio
{
    QLatin1String fila;
    QLatin1String armazenados;
    QLatin1String especificos;
    QLatin1String equipamentos;
};

const FamiliaBio Nitgen { QLatin1String("TemplatesHamster"), QLatin1String("UsuariosBio"),
    QLatin1String("UsuariosEspecificosBio"), QLatin1String("1, 3, 5, 6") };
const FamiliaBio Lc { QLatin1String("TemplatesHamsterCama"), QLatin1String("UsuariosBioCama"),
    QLatin1String("UsuariosEspecificosBioCama"), QLatin1String("7") };
const FamiliaBio Lm { QLatin1String("TemplatesHamsterSagem"), QLatin1String("UsuariosBioSagem"),
    QLatin1String("UsuariosEspecificosBioSagem"), QLatin1String("8") };
const FamiliaBio *const FamiliasBio[] = { &Nitgen, &Lc, &Lm };

// Key columns of Cartoes a removal is asked by.
const QLatin1String PorNumeroCartao("NUM_CARTAO");
const QLatin1String PorCodigoDeBarras("CodigoDeBarras");

// The length of a user number the terminal's board takes as stored.
constexpr int TamanhoUsuario = 16;

QVariant binarioNulo()
{
    return QVariant(QMetaType(QMetaType::QByteArray));
}

Execucao falhaDe(const ErroBanco &erro)
{
    return { erro, -1 };
}

// Adds the rows of one statement to a running total.
bool somar(Execucao &total, const Execucao &parcela)
{
    if (!parcela.ok()) {
        total = parcela;
        return false;
    }
    total.linhasAfetadas += qMax(parcela.linhasAfetadas, 0);
    return true;
}

// Whether a stored card is a card at all: the number its leading digits make
// is above 0 (a card taken back leaves NULL, an old row may hold "0").
bool cartaoPositivo(const QString &cartao)
{
    const QString texto = cartao.trimmed();
    qsizetype fim = 0;
    while (fim < texto.size() && texto.at(fim).isDigit() && texto.at(fim).unicode() < 0x80)
        ++fim;
    return !modPortarisClientGlobal::RemoverZerosEsquerda(texto.left(fim)).isEmpty();
}

QString completarComZeros(const QString &cartao)
{
    return cartao.rightJustified(TamanhoUsuario, QLatin1Char('0'));
}

// The user number a terminal of the family knows the card by; empty when
// the terminal takes no row for it.
QString usuarioDoTerminal(
    const FamiliaBio &familia, const FilaTemplates::Terminal &terminal, const QString &cartao)
{
    if (&familia != &Nitgen)
        return completarComZeros(cartao);
    switch (terminal.EquipamentoBiometria) {
    case 1:
        return cartao.size() <= 10 ? cartao : QString();
    case 3:
        return cartao.size() <= 8 ? cartao : QString();
    case 5:
    case 6:
        return completarComZeros(cartao);
    default:
        return {};
    }
}

QVariant binarioDe(const Registros &linha, const QString &campo)
{
    return linha.nulo(campo) ? binarioNulo() : QVariant(linha.bytes(campo));
}

QVariant comoHex(const Registros &linha, const QString &campo)
{
    return linha.nulo(campo) ? binarioNulo()
                             : QVariant(FilaTemplates::BytesParaHex(linha.bytes(campo)));
}

} // namespace

QLatin1String FilaTemplates::TabelaArmazenados(Familia familia)
{
    return FamiliasBio[static_cast<int>(familia)]->armazenados;
}

QLatin1String FilaTemplates::TabelaEspecificos(Familia familia)
{
    return FamiliasBio[static_cast<int>(familia)]->especificos;
}

Execucao FilaTemplates::GravarUsuarioEspecifico(
    Familia familia, qint64 codigoUsuario, qint32 numeroZarvo)
{
    // The casts give the values a type on PostgreSQL, where a bare
    // parameter in a select list has none.
    return m_conexao.executar(
        QStringLiteral("INSERT INTO %1 (NumeroZarvo, CodigoUsuario) "
                       "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER) WHERE NOT EXISTS "
                       "(SELECT * FROM %1 WHERE NumeroZarvo = ? AND CodigoUsuario = ?)")
            .arg(TabelaEspecificos(familia)),
        { numeroZarvo, codigoUsuario, numeroZarvo, codigoUsuario });
}

FilaTemplates::Terminais FilaTemplates::TerminaisDe(Registros &linhas)
{
    Terminais terminais;
    const bool comModelo = linhas.temCampo(QStringLiteral("EquipamentoBiometria"));
    for (; !linhas.eof(); linhas.proximo())
        terminais << Terminal { qint32(linhas.inteiro(QStringLiteral("Numero"))),
            comModelo ? qint32(linhas.inteiro(QStringLiteral("EquipamentoBiometria"))) : 0 };
    return terminais;
}

namespace {

// The statement that queues a card's user for removal from every terminal of
// the family, and its values.
QString sqlExclusao(
    const FamiliaBio &familia, QLatin1String chave, FilaTemplates::CartoesSemDigital regra)
{
    const QLatin1String semDigital = regra == FilaTemplates::CartoesSemDigital::Omitir
        ? QLatin1String("AND COALESCE(Cartoes.SemDigital, 0) = 0 ")
        : QLatin1String();
    return QStringLiteral("INSERT INTO %1 (NumZarvo, Usuario, Template, Acao) "
                          "SELECT Zarvos.Numero, Cartoes.CodigoDeBarras, ?, 1 FROM Cartoes, Zarvos "
                          "WHERE Cartoes.%3 = ? %4"
                          "AND Zarvos.UsaBiometria = ? AND Zarvos.EquipamentoBiometria IN (%2) "
                          "AND NOT EXISTS (SELECT * FROM %1 T WHERE T.NumZarvo = Zarvos.Numero "
                          "AND T.Usuario = Cartoes.CodigoDeBarras AND T.Acao = 1)")
        .arg(familia.fila, familia.equipamentos, chave, semDigital);
}

QVariantList valoresExclusao(const QString &cartao)
{
    return { QByteArray("a"), cartao, true };
}

Execucao enfileirarExclusao(Conexao &conexao, const FamiliaBio &familia, QLatin1String chave,
    const QString &cartao, FilaTemplates::CartoesSemDigital regra)
{
    return conexao.executar(sqlExclusao(familia, chave, regra), valoresExclusao(cartao));
}

// A person's removal from every family in one statement of the server's
// (changes in WITH): each statement is a round trip that costs the server
// more than its work, and the purge removes visitors one by one. The
// changes see the rows as they were when the statement began, which is what
// the statements one by one see of each other here: each writes a table the
// others only read, and a stored row's per-terminal rows, removed with it,
// are found by that row.
Execucao excluirDigitaisNoServidor(Conexao &conexao, qint64 codPessoa, const QString &cartao)
{
    QStringList partes;
    QStringList enfileiradas;
    QVariantList valores;
    if (!cartao.isEmpty()) {
        for (const FamiliaBio *familia : FamiliasBio) {
            const QString nome = QStringLiteral("enfileiradas%1").arg(enfileiradas.size());
            partes << QStringLiteral("%1 AS (%2 RETURNING 1)")
                          .arg(nome,
                              sqlExclusao(*familia, PorNumeroCartao,
                                  FilaTemplates::CartoesSemDigital::Incluir));
            enfileiradas << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(nome);
            valores << valoresExclusao(cartao);
        }
    }
    int n = 0;
    for (const FamiliaBio *familia : FamiliasBio) {
        const QString sufixo = QString::number(n++);
        partes << QStringLiteral("especificos%1 AS (DELETE FROM %2 WHERE CodigoUsuario IN "
                                 "(SELECT Codigo FROM %3 WHERE COD_PESSOA = ?))")
                      .arg(sufixo, familia->especificos, familia->armazenados)
               << QStringLiteral("armazenados%1 AS (DELETE FROM %2 WHERE COD_PESSOA = ?)")
                      .arg(sufixo, familia->armazenados);
        valores << codPessoa << codPessoa;
    }
    if (enfileiradas.isEmpty())
        enfileiradas << QStringLiteral("0");
    const Registros r = conexao.consultar(QStringLiteral("WITH ")
            + partes.join(QStringLiteral(", ")) + QStringLiteral(" SELECT ")
            + enfileiradas.join(QStringLiteral(" + ")) + QStringLiteral(" AS n"),
        valores);
    if (!r.ok())
        return falhaDe(r.erro());
    return { {}, int(r.inteiro(QStringLiteral("n"))) };
}

} // namespace

Execucao FilaTemplates::EnfileirarExclusaoHamster(const QString &cartao, CartoesSemDigital regra)
{
    return enfileirarExclusao(m_conexao, Nitgen, PorNumeroCartao, cartao, regra);
}

Execucao FilaTemplates::EnfileirarExclusaoCama(const QString &cartao, CartoesSemDigital regra)
{
    return enfileirarExclusao(m_conexao, Lc, PorNumeroCartao, cartao, regra);
}

Execucao FilaTemplates::EnfileirarExclusaoSagem(const QString &cartao, CartoesSemDigital regra)
{
    return enfileirarExclusao(m_conexao, Lm, PorNumeroCartao, cartao, regra);
}

Execucao FilaTemplates::EnfileirarExclusaoTodas(const QString &cartao, CartoesSemDigital regra)
{
    Execucao total { {}, 0 };
    for (const FamiliaBio *familia : FamiliasBio)
        if (!somar(total, enfileirarExclusao(m_conexao, *familia, PorNumeroCartao, cartao, regra)))
            break;
    return total;
}

Execucao FilaTemplates::EnfileirarExclusaoCodigoDeBarras(
    const QString &codigoDeBarras, CartoesSemDigital regra)
{
    Execucao total { {}, 0 };
    for (const FamiliaBio *familia : FamiliasBio)
        if (!somar(total,
                enfileirarExclusao(m_conexao, *familia, PorCodigoDeBarras, codigoDeBarras, regra)))
            break;
    return total;
}

Execucao FilaTemplates::DesvincularCartaoUsuariosBio(const QString &cartao)
{
    Execucao total { {}, 0 };
    for (const FamiliaBio *familia : FamiliasBio)
        if (!somar(total,
                m_conexao.executar(
                    QStringLiteral("UPDATE %1 SET Cartao = NULL WHERE Cartao IN "
                                   "(SELECT CodigoDeBarras FROM Cartoes WHERE NUM_CARTAO = ?)")
                        .arg(familia->armazenados),
                    { cartao })))
            break;
    return total;
}

Execucao FilaTemplates::VincularCartaoUsuariosBio(qint64 codPessoa, const QString &cartao)
{
    // A card held by someone else, or by no one, binds nothing.
    Execucao total { {}, 0 };
    for (const FamiliaBio *familia : FamiliasBio)
        if (!somar(total,
                m_conexao.executar(
                    QStringLiteral(
                        "UPDATE %1 SET Cartao = (SELECT CodigoDeBarras FROM Cartoes "
                        "WHERE NUM_CARTAO = ? AND COD_PESSOA = ?) WHERE COD_PESSOA = ? AND EXISTS "
                        "(SELECT * FROM Cartoes WHERE NUM_CARTAO = ? AND COD_PESSOA = ?)")
                        .arg(familia->armazenados),
                    { cartao, codPessoa, codPessoa, cartao, codPessoa })))
            break;
    return total;
}

namespace {

// The person's stored row of the family: the first by its code.
Registros armazenadoDaPessoa(Conexao &conexao, const FamiliaBio &familia, qint64 codPessoa)
{
    return conexao.consultar(
        platform::database::Dialeto::comLimite(
            QStringLiteral("SELECT Cartao, Template1, Template2 FROM %1 WHERE COD_PESSOA = ? "
                           "ORDER BY Codigo")
                .arg(familia.armazenados),
            1),
        { codPessoa });
}

// Nitgen and LC: always a new row, as a pending one may already be on its way.
Execucao enfileirarDigitais(Conexao &conexao, const FamiliaBio &familia, qint64 codPessoa,
    const FilaTemplates::Terminais &terminais)
{
    const Registros armazenado = armazenadoDaPessoa(conexao, familia, codPessoa);
    if (!armazenado.ok())
        return falhaDe(armazenado.erro());
    Execucao total { {}, 0 };
    const QString cartao = armazenado.texto(QStringLiteral("Cartao"));
    if (armazenado.eof() || armazenado.nulo(QStringLiteral("Cartao")) || !cartaoPositivo(cartao))
        return total;
    const QVariant template1 = binarioDe(armazenado, QStringLiteral("Template1"));
    const QVariant template2 = binarioDe(armazenado, QStringLiteral("Template2"));
    const QString sql = QStringLiteral("INSERT INTO %1 (NumZarvo, Usuario, Template, Template2) "
                                       "VALUES (?, ?, ?, ?)")
                            .arg(familia.fila);
    for (const FilaTemplates::Terminal &terminal : terminais) {
        const QString usuario = usuarioDoTerminal(familia, terminal, cartao);
        if (usuario.isEmpty())
            continue;
        if (!somar(
                total, conexao.executar(sql, { terminal.Numero, usuario, template1, template2 })))
            break;
    }
    return total;
}

} // namespace

Execucao FilaTemplates::EnfileirarDigitaisHamster(qint64 codPessoa, const Terminais &terminais)
{
    return enfileirarDigitais(m_conexao, Nitgen, codPessoa, terminais);
}

Execucao FilaTemplates::EnfileirarDigitaisCama(qint64 codPessoa, const Terminais &terminais)
{
    return enfileirarDigitais(m_conexao, Lc, codPessoa, terminais);
}

Execucao FilaTemplates::EnfileirarDigitaisSagem(qint64 codPessoa, const Terminais &terminais)
{
    const Registros armazenado = armazenadoDaPessoa(m_conexao, Lm, codPessoa);
    if (!armazenado.ok())
        return falhaDe(armazenado.erro());
    if (armazenado.eof())
        return { {}, 0 };
    const QString cartao = armazenado.nulo(QStringLiteral("Cartao"))
        ? QStringLiteral("0")
        : armazenado.texto(QStringLiteral("Cartao"));
    return EnfileirarTemplatesSagem(cartao, comoHex(armazenado, QStringLiteral("Template1")),
        comoHex(armazenado, QStringLiteral("Template2")), terminais);
}

Execucao FilaTemplates::EnfileirarTemplatesSagem(const QString &cartao, const QVariant &template1,
    const QVariant &template2, const Terminais &terminais)
{
    Execucao total { {}, 0 };
    if (!cartaoPositivo(cartao))
        return total;
    const QString usuario = completarComZeros(cartao);
    for (const Terminal &terminal : terminais) {
        // The newest pending row of the terminal and user takes the new
        // templates and becomes a send: kept a removal, it would take the user
        // away although his templates were asked for; an older row goes first
        // and cannot undo it. The monitor may delete the row meanwhile; then
        // the send goes in a row of its own.
        const Execucao substituida = m_conexao.executar(
            QStringLiteral("UPDATE TemplatesHamsterSagem SET Template = ?, Template2 = ?, "
                           "Acao = NULL WHERE COD_TEMPLATE IN (%1)")
                .arg(platform::database::Dialeto::comLimite(
                    QStringLiteral("SELECT COD_TEMPLATE FROM TemplatesHamsterSagem "
                                   "WHERE NumZarvo = ? AND Usuario = ? ORDER BY COD_TEMPLATE DESC"),
                    1)),
            { template1, template2, terminal.Numero, usuario });
        if (!substituida.ok())
            return substituida;
        if (substituida.linhasAfetadas > 0) {
            total.linhasAfetadas += substituida.linhasAfetadas;
            continue;
        }
        if (!somar(total,
                m_conexao.executar(
                    QStringLiteral("INSERT INTO TemplatesHamsterSagem (NumZarvo, Usuario, "
                                   "Template, Template2) VALUES (?, ?, ?, ?)"),
                    { terminal.Numero, usuario, template1, template2 })))
            break;
    }
    return total;
}

QByteArray FilaTemplates::BytesParaHex(const QByteArray &bytes)
{
    // 512 bytes are the hexadecimal form of a 256-byte template already.
    constexpr qsizetype JaHexadecimal = 512;
    if (bytes.size() >= JaHexadecimal)
        return bytes;
    return bytes.toHex().toUpper();
}

Execucao FilaTemplates::EnviarDigitaisVisitanteAutomatico(qint64 codPessoa)
{
    struct Envio
    {
        const char *modelos;
        Execucao (FilaTemplates::*enfileirar)(qint64, const Terminais &);
    };
    static constexpr Envio Envios[] = {
        { "EquipamentoBiometria <> 7 AND EquipamentoBiometria <> 8",
            &FilaTemplates::EnfileirarDigitaisHamster },
        { "EquipamentoBiometria = 7", &FilaTemplates::EnfileirarDigitaisCama },
        { "EquipamentoBiometria = 8", &FilaTemplates::EnfileirarDigitaisSagem },
    };
    Execucao total { {}, 0 };
    for (const Envio &envio : Envios) {
        Registros linhas = m_conexao.consultar(
            QStringLiteral("SELECT Numero, EquipamentoBiometria FROM Zarvos "
                           "WHERE EnvioAutomaticoBioVisitante = ? AND %1 ORDER BY Numero")
                .arg(QLatin1String(envio.modelos)),
            { true });
        if (!linhas.ok())
            return falhaDe(linhas.erro());
        const Terminais terminais = TerminaisDe(linhas);
        if (!terminais.isEmpty() && !somar(total, (this->*envio.enfileirar)(codPessoa, terminais)))
            break;
    }
    return total;
}

ResultadoBanco<bool> FilaTemplates::PossuiDigitalCadastrada(qint64 codPessoa)
{
    // One round trip for the three families: the registers ask it on every
    // save.
    QStringList partes;
    QVariantList valores;
    for (const FamiliaBio *familia : FamiliasBio) {
        partes << QStringLiteral("SELECT Codigo FROM %1 WHERE COD_PESSOA = ?")
                      .arg(familia->armazenados);
        valores << codPessoa;
    }
    const Registros r = m_conexao.consultar(
        platform::database::Dialeto::comLimite(partes.join(QStringLiteral(" UNION ALL ")), 1),
        valores);
    if (!r.ok())
        return r.erro();
    return !r.eof();
}

Execucao FilaTemplates::ExcluirUsuariosEspecificosBio(qint64 codPessoa)
{
    // Every stored row of the person, of every family: rows left behind
    // would name users that no longer exist.
    Execucao total { {}, 0 };
    for (const FamiliaBio *familia : FamiliasBio)
        if (!somar(total,
                m_conexao.executar(QStringLiteral("DELETE FROM %1 WHERE CodigoUsuario IN "
                                                  "(SELECT Codigo FROM %2 WHERE COD_PESSOA = ?)")
                                       .arg(familia->especificos, familia->armazenados),
                    { codPessoa })))
            break;
    return total;
}

Execucao FilaTemplates::ExcluirDigitaisPessoa(qint64 codPessoa, const QString &cartao)
{
    if (m_conexao.motor() == platform::database::Motor::PostgreSQL)
        return excluirDigitaisNoServidor(m_conexao, codPessoa, cartao);
    Execucao total { {}, 0 };
    if (!cartao.isEmpty() && !somar(total, EnfileirarExclusaoTodas(cartao)))
        return total;
    const ResultadoBanco<bool> possui = PossuiDigitalCadastrada(codPessoa);
    if (!possui.ok())
        return falhaDe(possui.erro());
    if (!*possui)
        return total;
    if (const Execucao e = ExcluirUsuariosEspecificosBio(codPessoa); !e.ok())
        return e;
    for (const FamiliaBio *familia : FamiliasBio) {
        const Execucao e = m_conexao.executar(
            QStringLiteral("DELETE FROM %1 WHERE COD_PESSOA = ?").arg(familia->armazenados),
            { codPessoa });
        if (!e.ok())
            return e;
    }
    return total;
}
