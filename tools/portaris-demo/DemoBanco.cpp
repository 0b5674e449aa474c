#include "DemoBanco.h"

#include "CCifrel.h"
#include "Conexao.h"
#include "CriacaoBanco.h"
#include "EsquemaAtual.h"
#include "Transacao.h"
#include "modRegistry.h"

#include "../../tests/terminal/ZarvoPadrao.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iterator>

#include <sys/stat.h>

using platform::database::Conexao;
using platform::database::ErroBanco;

namespace DemoBanco {

namespace {

struct Pessoa
{
    int codigo;
    const char *nome;
    const char *matricula;
    const char *cartao;
};

// The access rules' codes.
constexpr int kRecepcao = 1;
constexpr int kEscritorios = 2;
constexpr int kZona = 1;
constexpr int kPerfil = 1;

// The operator is the first person.
constexpr Pessoa kPessoas[] = {
    { 1, "Ana Operadora", "0001", "1001" },
    { 2, "Bruno Almeida", "0002", "1002" },
    { 3, "Carla Souza", "0003", "1003" },
    { 4, "Diego Pereira", "0004", "1004" },
};

ErroBanco executar(Conexao &c, const QString &sql, const QVariantList &valores)
{
    return c.executar(sql, valores).erro;
}

ErroBanco povoar(Conexao &c)
{
    for (const Pessoa &p : kPessoas) {
        const QString nome = QString::fromUtf8(p.nome);
        for (const auto &[sql, valores] : {
                 std::pair { QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"),
                     QVariantList { p.codigo } },
                 std::pair {
                     QStringLiteral(
                         "INSERT INTO Funcionarios (COD_PESSOA, Nome, Matricula) VALUES (?, ?, ?)"),
                     QVariantList { p.codigo, nome, QString::fromLatin1(p.matricula) } },
                 std::pair {
                     QStringLiteral(
                         "INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline) "
                         "VALUES (?, ?, ?, ?)"),
                     QVariantList { QString::fromLatin1(p.cartao), QString::fromLatin1(p.cartao),
                         p.codigo, false } },
             }) {
            if (ErroBanco e = executar(c, sql, valores); !e.ok())
                return e;
        }
    }
    // Where the people may go: the reception and the offices, at any time,
    // for everybody but the last person, whose card the door refuses.
    // Employees pass in any order, whatever their last passage; at the
    // turnstile with both readers in use its turn tells which way they went.
    for (const auto &[sql, valores] : {
             std::pair { QStringLiteral("INSERT INTO LocaisDeAcesso (COD_LOCAL, Descricao, "
                                        "SolicitarSenha) VALUES (?, ?, ?), (?, ?, ?)"),
                 QVariantList { kRecepcao, QStringLiteral("Recepção"), false, kEscritorios,
                     QStringLiteral("Escritórios"), false } },
             std::pair {
                 QStringLiteral("INSERT INTO ZonasDeTempo (COD_ZT, Descricao) VALUES (?, ?)"),
                 QVariantList { kZona, QStringLiteral("Sempre") } },
             std::pair { QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, "
                                        "Seg, Ter, Qua, Qui, Sex, Sab, Fer) VALUES "
                                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 QVariantList { kZona, QStringLiteral("00:00:00"), QStringLiteral("23:59:59"), true,
                     true, true, true, true, true, true, true } },
             std::pair { QStringLiteral("INSERT INTO PerfisDeAcesso (COD_PERFIL, Descricao) "
                                        "VALUES (?, ?)"),
                 QVariantList { kPerfil, QStringLiteral("Escritórios") } },
             std::pair { QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, "
                                        "COD_ZT) VALUES (?, ?, ?), (?, ?, ?)"),
                 QVariantList { kPerfil, kEscritorios, kZona, kPerfil, kRecepcao, kZona } },
             std::pair { QStringLiteral("UPDATE Funcionarios SET COD_PERFIL = ?, COD_ZT = ?, "
                                        "IgnorarRota = ?, IgnorarEntradas = ? "
                                        "WHERE COD_PESSOA <> ?"),
                 QVariantList {
                     kPerfil, kZona, true, true, kPessoas[std::size(kPessoas) - 1].codigo } },
         }) {
        if (ErroBanco e = executar(c, sql, valores); !e.ok())
            return e;
    }
    // The operator: administrator level, a password that is valid now, his
    // login and password enciphered as the switch for enciphered logins asks.
    const CCifrel cifrel = modRegistry::NovoCifrel();
    const QString login = cifrel.CriptText(QString::fromLatin1(kLoginOperador));
    const QString senha = cifrel.CriptText(QString::fromLatin1(kSenhaOperador));
    if (login.isEmpty() || senha.isEmpty())
        return ErroBanco::outro(QStringLiteral("the text cipher is not available"));
    if (ErroBanco e = executar(c,
            QStringLiteral("UPDATE PoliticaSeguranca SET HabilitarCriptoSenhaLogin = ?"), { true });
        !e.ok())
        return e;
    return executar(c,
        QStringLiteral("UPDATE Funcionarios SET Login = ?, Senha = ?, NivelDeAcesso = 0, "
                       "CountSenhaInvalida = 0, "
                       "DtUltimaAlteracaoSenha = ?, PrecisaAlterarSenha = ?, CriptedData = ? "
                       "WHERE COD_PESSOA = ?"),
        { login, senha, QDateTime::currentDateTime(), false, true, kPessoas[0].codigo });
}

// A door at reader 1 from the reception into the offices, its sensor on
// input 1 (it opens within the relay's 3 seconds and may stay open 15), and a
// turnstile with both readers between the same two places, on the serial
// line the simulator serves, polled in communication mode 0.
ErroBanco terminais(Conexao &c)
{
    const platform::database::Registros r
        = c.consultar(QStringLiteral("SELECT COUNT(*) AS n FROM Zarvos"));
    if (!r.ok())
        return r.erro();
    if (r.inteiro(QStringLiteral("n")) != 0)
        return {};
    QVariantMap porta = zarvoPadrao(1);
    porta.insert({ { QStringLiteral("Descricao"), QStringLiteral("Portaria") },
        { QStringLiteral("Leitor1Local"), kRecepcao },
        { QStringLiteral("Leitor1AcessoA"), kEscritorios }, { QStringLiteral("Sensor1"), 1 },
        { QStringLiteral("TempoPorta1"), 3 }, { QStringLiteral("TempoPorta1Aberta"), 15 } });
    QVariantMap catraca = zarvoPadrao(2);
    catraca.insert({ { QStringLiteral("Descricao"), QStringLiteral("Catraca Recepção") },
        { QStringLiteral("Catraca"), true }, { QStringLiteral("Leitor2Habilitado"), true },
        { QStringLiteral("Leitor1Porta"), 0 }, { QStringLiteral("Leitor1Local"), kRecepcao },
        { QStringLiteral("Leitor1AcessoA"), kEscritorios },
        { QStringLiteral("Leitor2Local"), kEscritorios },
        { QStringLiteral("Leitor2AcessoA"), kRecepcao } });
    for (QVariantMap linha : { porta, catraca }) {
        linha.insert(QStringLiteral("ZarvoInativo"), false);
        const QStringList marcas(linha.size(), QStringLiteral("?"));
        if (ErroBanco e = executar(c,
                QStringLiteral("INSERT INTO Zarvos (%1) VALUES (%2)")
                    .arg(
                        linha.keys().join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                linha.values());
            !e.ok())
            return e;
    }
    return executar(c, QStringLiteral("UPDATE Configuracoes SET Comunicacao = 0, Porta = 1"), {});
}

// The demo's files hold the operator's credentials and the people's data:
// the owner and the group (the station's operators) only.
bool restringir(const QString &caminho, QFileDevice::Permissions permissoes, QString *erro)
{
    if (QFile::setPermissions(caminho, permissoes))
        return true;
    *erro = QStringLiteral("cannot restrict the permissions of ") + caminho;
    return false;
}

constexpr QFileDevice::Permissions kArquivo = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
constexpr QFileDevice::Permissions kPasta
    = kArquivo | QFileDevice::ExeOwner | QFileDevice::ExeGroup;

ErroBanco criar(Conexao &c)
{
    if (ErroBanco e = EsquemaAtual::criar(c); !e.ok())
        return e;
    platform::database::Transacao t(c);
    if (ErroBanco e = povoar(c); !e.ok())
        return e;
    return t.confirmar();
}

bool gravar(const modRegistry::Configuracao &configuracao, const QString &valor, QString *erro)
{
    platform::Outcome falha;
    if (modRegistry::Gravar(configuracao, valor, &falha))
        return true;
    *erro = QString::fromLatin1(configuracao.nome) + QStringLiteral(": ") + falha.message;
    return false;
}

} // namespace

Resultado Preparar(const QString &pasta, bool pedirLogon, bool comTerminais)
{
    Resultado r;
    // Every file made here, the engine's journal and the settings store
    // included, starts without rights for others.
    const mode_t mascaraAnterior = ::umask(007);
    struct Restaurar
    {
        mode_t mascara;
        ~Restaurar() { ::umask(mascara); }
    } restaurar { mascaraAnterior };
    if (!QDir().mkpath(pasta))
        return { false, false, {}, QStringLiteral("cannot make the folder ") + pasta };
    if (QString erro; !restringir(pasta, kPasta, &erro))
        return { false, false, {}, erro };
    r.arquivo = QDir(QFileInfo(pasta).absoluteFilePath())
                    .filePath(QString::fromLatin1(
                        platform::database::ParametrosConexao::NomeArquivoPadrao));
    const bool existia = QFileInfo::exists(r.arquivo);

    platform::database::ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = r.arquivo;
    p.criarArquivo = !existia;
    Conexao c;
    ErroBanco e = c.abrir(p);
    if (e.ok() && !existia) {
        e = criar(c);
        r.criado = e.ok();
    }
    if (e.ok())
        e = executar(c, QStringLiteral("UPDATE PoliticaSeguranca SET PedirSenhaLoginMon = ?"),
            { pedirLogon });
    if (e.ok() && comTerminais)
        e = terminais(c);
    c.fechar();
    if (!e.ok()) {
        if (!existia)
            QFile::remove(r.arquivo);
        return { false, false, r.arquivo, e.mensagem };
    }

    // A database of an older demo may still be open to everybody.
    if (!restringir(r.arquivo, kArquivo, &r.erro))
        return { false, false, r.arquivo, r.erro };

    namespace cfg = modRegistry::Configuracoes;
    if (!gravar(cfg::Provedor, QStringLiteral("SQLite"), &r.erro)
        || !gravar(cfg::DBPath, r.arquivo, &r.erro))
        r.ok = false;
    else if (modRegistry::Ler(cfg::Idioma).trimmed().isEmpty()
        && !gravar(cfg::Idioma, QStringLiteral("1"), &r.erro))
        r.ok = false;
    return r;
}

} // namespace DemoBanco
