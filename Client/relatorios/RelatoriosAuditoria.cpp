#include "RelatoriosAuditoria.h"

#include "PeriodoRelatorio.h"
#include "rptListagens.h"

#include <LeituraAntecipada.h>
#include <LeituraPares.h>
#include <Registros.h>
#include <modInternacional.h>

#include <QHash>
#include <QSet>
#include <QSharedPointer>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::relatorio::ComandoHierarquico;
using platform::relatorio::ConsumidorNiveis;
using platform::relatorio::LinhaNivel;
using platform::relatorio::NivelComando;

namespace RelatoriosAuditoria {

namespace {

// The employee an entry is about, found by the number its description
// names: by his code, or by the number of the card it names. Each number
// is read once per run, employees' codes many at a time; a failed read
// stops nothing here, it is the run's error afterwards.
class NomesPorCodigo
{
public:
    enum class Chave { Funcionario, Cartao };

    NomesPorCodigo(Conexao &conexao, Chave chave)
        : m_conexao(conexao)
        , m_chave(chave)
    { }

    // Reads the names of the numbers not read yet (employees' in one
    // statement, cards one by one).
    void resolver(const QSet<qint64> &numeros)
    {
        concluir();
        if (m_todos)
            return;
        QList<qint64> faltam;
        for (qint64 n : numeros) {
            if (!m_nomes.contains(n))
                faltam << n;
        }
        if (m_chave == Chave::Cartao) {
            for (qint64 n : faltam)
                m_nomes.insert(n, lerCartao(n));
            return;
        }
        lerFuncionarios(faltam);
    }

    // The name when it is known without a read: empty for an entry that
    // names no number; none while the number is still to be read.
    std::optional<QString> conhecido(std::optional<qint64> numero) const
    {
        if (!numero)
            return QString();
        if (m_todos)
            return m_todosNomes.nome(*numero);
        const auto achado = m_nomes.constFind(*numero);
        if (achado != m_nomes.constEnd())
            return *achado;
        return std::nullopt;
    }

    // Every employee's name in one forward read, begun now and read while
    // the caller goes on with the entries (on PostgreSQL on a session and a
    // thread of its own; on SQLite at once): a code not among them then
    // names nobody. Until pendentes() is false, no name is known.
    void anteciparTodos()
    {
        if (m_erro || m_todos || m_leitura)
            return;
        const QString todos = QStringLiteral("SELECT COD_PESSOA, Nome FROM Funcionarios");
        if (m_conexao.motor() == platform::database::Motor::PostgreSQL) {
            m_leitura = std::make_unique<platform::database::LeituraAntecipada>(
                m_conexao, todos, QVariantList {},
                [nomes = &m_todosNomes](const platform::database::LeitorAdiante &l) {
                    auto [numero, nome] = platform::database::ParDaLinha(l);
                    nomes->guardar(numero, std::move(nome));
                    return true;
                },
                // The names' values go straight from the server's block into
                // the list: a row's list and values cost more than its name.
                platform::database::LeituraAntecipada::Passo::Bruto);
            (void)pendentes();
            return;
        }
        // On SQLite a second read of the file at once would contend with the
        // entries' for the engine's memory lock: read now, without a row's
        // list and values, where the names cost as much as their texts.
        const ErroBanco e = platform::database::LerPares(
            m_conexao, todos, {}, [this](qint64 numero, QString nome) {
                m_todosNomes.guardar(numero, std::move(nome));
                return true;
            });
        if (!e.ok()) {
            falhou(e);
            return;
        }
        m_todos = true;
        m_nomes.clear();
    }

    // Whether every name is still being read; once it is over, its names
    // (or its error) are taken.
    bool pendentes()
    {
        if (!m_leitura || !m_leitura->pronta())
            return bool(m_leitura);
        concluir();
        return false;
    }

    // Waits for the names still being read.
    void concluir()
    {
        if (!m_leitura)
            return;
        const ErroBanco e = m_leitura->aguardar();
        m_leitura.reset();
        if (!e.ok()) {
            falhou(e);
            return;
        }
        m_todos = true;
        m_nomes.clear();
    }

    bool todosLidos() const { return m_todos; }
    // Asks the memory for a name's place, then for the name itself, ahead of
    // its look-up; nothing for a code not in the list.
    void anteciparLugar(std::optional<qint64> numero) const
    {
        if (numero)
            m_todosNomes.anteciparLugar(*numero);
    }
    void anteciparNome(std::optional<qint64> numero) const
    {
        if (numero)
            m_todosNomes.anteciparNome(*numero);
    }

    void falhou(const ErroBanco &erro)
    {
        if (!m_erro)
            m_erro = erro;
    }
    const std::optional<ErroBanco> &erro() const { return m_erro; }

private:
    void lerFuncionarios(const QList<qint64> &numeros)
    {
        QVariantList chaves;
        for (qint64 n : numeros) {
            // COD_PESSOA is a 32-bit column: a larger number names nobody.
            m_nomes.insert(n, QString());
            if (n <= std::numeric_limits<qint32>::max())
                chaves << qint32(n);
        }
        if (chaves.isEmpty() || m_erro)
            return;
        const QString marcas = QStringList(chaves.size(), QStringLiteral("?")).join(u',');
        auto r = m_conexao.consultar(
            QStringLiteral("SELECT COD_PESSOA, Nome FROM Funcionarios WHERE COD_PESSOA IN (")
                + marcas + QLatin1Char(')'),
            chaves);
        if (!lido(r))
            return;
        for (; !r.eof(); r.proximo())
            m_nomes.insert(r.valor(QStringLiteral("COD_PESSOA")).toLongLong(),
                r.texto(QStringLiteral("Nome")));
    }

    QString lerCartao(qint64 numero)
    {
        if (m_erro)
            return {};
        // A card's number is its bar code read as a number ("0045" is 45);
        // bar codes that are no number at all name nobody.
        auto r = m_conexao.consultar(
            QStringLiteral("SELECT C.CodigoDeBarras, F.Nome FROM Cartoes C "
                           "LEFT JOIN Funcionarios F ON C.COD_PESSOA = F.COD_PESSOA "
                           "WHERE C.CodigoDeBarras LIKE ? ORDER BY C.CodigoDeBarras"),
            { QString(QLatin1Char('%') + QString::number(numero)) });
        if (!lido(r))
            return {};
        for (; !r.eof(); r.proximo()) {
            if (CodigoNumerico(r.texto(QStringLiteral("CodigoDeBarras"))) == numero)
                return r.texto(QStringLiteral("Nome"));
        }
        return {};
    }

    bool lido(const platform::database::Registros &r)
    {
        if (!r.ok())
            falhou(r.erro());
        return r.ok();
    }

    // Every employee's name by his code. Codes are given in a run from 1,
    // so most names go in a list at their code's place, with no hashing (a
    // table of 100,000 names cost as much as reading them); a code far
    // beyond the names read so far goes in a table, so that one stray large
    // code cannot grow the list. Taken in the order the engine gives them:
    // gathering them first to size the list once cost more.
    class TodosNomes
    {
    public:
        void guardar(qint64 numero, QString nome)
        {
            ++m_lidos;
            if (numero >= 0 && numero <= 4 * m_lidos + 65536) {
                const auto lugar = static_cast<std::size_t>(numero);
                if (lugar >= m_porCodigo.size()) {
                    // Grown by moving the names: QList's reserve copies
                    // them, touching every name read so far again.
                    if (lugar >= m_porCodigo.capacity())
                        m_porCodigo.reserve(qMax(lugar + 1, 2 * m_porCodigo.capacity()));
                    m_porCodigo.resize(lugar + 1);
                }
                m_porCodigo[lugar] = std::move(nome);
            } else {
                m_outros.insert(numero, std::move(nome));
            }
        }
        void anteciparLugar(qint64 numero) const
        {
            if (numero >= 0 && static_cast<std::size_t>(numero) < m_porCodigo.size())
                __builtin_prefetch(&m_porCodigo[static_cast<std::size_t>(numero)]);
        }
        void anteciparNome(qint64 numero) const
        {
            // The text lies just after its count, which the copy touches.
            if (numero >= 0 && static_cast<std::size_t>(numero) < m_porCodigo.size())
                __builtin_prefetch(m_porCodigo[static_cast<std::size_t>(numero)].constData(), 1);
        }
        // Empty for a code of nobody.
        QString nome(qint64 numero) const
        {
            if (numero >= 0 && static_cast<std::size_t>(numero) < m_porCodigo.size()) {
                // A place left empty may be a code kept in the table before
                // the list reached it.
                const QString &nome = m_porCodigo[static_cast<std::size_t>(numero)];
                if (!nome.isNull())
                    return nome;
            }
            return m_outros.value(numero);
        }

    private:
        std::vector<QString> m_porCodigo;
        QHash<qint64, QString> m_outros;
        qint64 m_lidos = 0;
    };

    Conexao &m_conexao;
    Chave m_chave;
    QHash<qint64, QString> m_nomes;
    TodosNomes m_todosNomes;
    // Filling m_todosNomes meanwhile: it goes (and its thread ends) before them.
    std::unique_ptr<platform::database::LeituraAntecipada> m_leitura;
    bool m_todos = false;
    std::optional<ErroBanco> m_erro;
};

// The fields of an entry's row as the command gives them: the query's
// columns, then the operator's name again under the layout's name for it
// (shared with the column, not read twice), the code and the name worked out.
const QStringList CamposEntrada { QStringLiteral("IDAuditoria"), QStringLiteral("TpEvento"),
    QStringLiteral("Nome"), QStringLiteral("Login"), QStringLiteral("IPEstacao"),
    QStringLiteral("DescAlt"), QStringLiteral("DataHora"), QStringLiteral("NomeTrilha"),
    QStringLiteral("CodigoPessoa"), QStringLiteral("NomeFuncionario") };
// The fields worked out after the query's.
constexpr int CamposCalculados = 3;

// The fields by their place, as the statement gives them: a row's field
// looked up by name would cost a lowered copy of the name on every entry.
qsizetype campo(const char *nome)
{
    return CamposEntrada.indexOf(QLatin1StringView(nome));
}
const qsizetype CampoTpEvento = campo("TpEvento");
const qsizetype CampoNome = campo("Nome");
const qsizetype CampoDescAlt = campo("DescAlt");

QVariant naPosicao(const LinhaNivel &linha, qsizetype posicao)
{
    return linha.valores().value(posicao);
}

// The words a kind looks for, as the older reports matched them with LIKE:
// letters without regard to case, "_" standing for any one character. Looked
// for in place, a first letter at a time: every entry of a period is tested.
bool contemPalavra(QStringView texto, QLatin1StringView palavra)
{
    const auto minuscula = [](char16_t c) -> char16_t {
        return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    };
    const qsizetype n = palavra.size();
    if (n == 0)
        return true;
    const char16_t *t = texto.utf16();
    const char *p = palavra.data();
    const char16_t primeira = minuscula(char16_t(uchar(p[0])));
    const bool qualquer = p[0] == '_';
    for (qsizetype i = 0, ultimo = texto.size() - n; i <= ultimo; ++i) {
        if (!qualquer && minuscula(t[i]) != primeira)
            continue;
        qsizetype j = 1;
        while (j < n && (p[j] == '_' || minuscula(t[i + j]) == minuscula(char16_t(uchar(p[j])))))
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

// Whether the column's text holds one of the words; a column without a value
// holds none, and is not "without" them either (as NULL fails both tests).
std::optional<bool> algumaPalavra(
    const QVariant &coluna, std::initializer_list<QLatin1StringView> palavras)
{
    if (coluna.isNull())
        return std::nullopt;
    // A text column is read where it lies, not copied.
    QString copia;
    const QString *texto = coluna.metaType() == QMetaType::fromType<QString>()
        ? static_cast<const QString *>(coluna.constData())
        : nullptr;
    if (!texto) {
        copia = coluna.toString();
        texto = &copia;
    }
    for (QLatin1StringView p : palavras) {
        if (contemPalavra(*texto, p))
            return true;
    }
    return false;
}

} // namespace

bool DoTipo(Tipo tipo, const QVariant &evento, const QVariant &descricao)
{
    using namespace Qt::Literals::StringLiterals;
    const auto sim = [](std::optional<bool> v) {
        return v.value_or(false);
    };
    const auto deOperador = [&] {
        return algumaPalavra(descricao, { "Login"_L1, "Senha"_L1, "Nivel de Acesso"_L1 });
    };
    const auto deFuncionarios = [&] {
        return sim(algumaPalavra(evento, { "FUNCIONARIOS"_L1 }));
    };
    // The event kind first: a short test that most other kinds' entries fail.
    switch (tipo) {
    case Tipo::Operadores:
        return deFuncionarios() && sim(deOperador());
    case Tipo::Funcionarios:
        return deFuncionarios() && deOperador() == false
            && sim(algumaPalavra(descricao,
                { "Nome"_L1, "Perfil de Acesso"_L1, "INC/ALT FUNCIONARIO"_L1,
                    "DEL FUNCIONARIO"_L1 }));
    case Tipo::Digitais:
        return sim(algumaPalavra(evento, { "CAD_DIGITAIS_HAMSTER"_L1, "TEMPLATES_BIO"_L1 }));
    case Tipo::Configuracoes:
        // Chosen by the statement: an equality, as each engine compares text.
        return true;
    case Tipo::PerfilAlterado:
        break;
    }
    return sim(algumaPalavra(descricao, { "INC/ALT FUNCIONARIO"_L1 }))
        && sim(algumaPalavra(descricao, { "Perfil de Acesso"_L1 }));
}

namespace {

QString dataRotulo(const QDateTime &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void removerControle(platform::relatorio::Layout &layout, const QString &secao, const QString &nome)
{
    if (auto *s = layout.secao(secao))
        s->controles.removeIf(
            [&](const platform::relatorio::Controle &c) { return c.nome == nome; });
}

} // namespace

QList<Opcao> Opcoes()
{
    return { { 1331, Tipo::Operadores }, { 1333, Tipo::Funcionarios }, { 1334, Tipo::Digitais },
        { 1335, Tipo::Configuracoes }, { 1351, Tipo::PerfilAlterado } };
}

QString CodigoPessoa(const QString &descricao, Corte corte)
{
    // Cut as a view of the description, so that only the code itself is
    // copied: every entry of a report's period is cut.
    const qsizetype doisPontos = descricao.indexOf(u':');
    QStringView resto = QStringView(descricao).sliced(doisPontos + 1);
    qsizetype hifen = resto.indexOf(u'-');
    if (corte == Corte::ComHifenFinal) {
        // As if a "-" ended the text: a code without a field after it.
        if (hifen < 0)
            hifen = resto.size();
    } else if (doisPontos < 0 && hifen == resto.size() - 1) {
        // Without a ":" the older query looked for the "-" in all but the
        // last character.
        hifen = -1;
    }
    if (hifen < 0)
        return {};
    QStringView codigo = resto.first(hifen);
    while (!codigo.isEmpty() && codigo.front() == u' ')
        codigo = codigo.sliced(1);
    while (!codigo.isEmpty() && codigo.back() == u' ')
        codigo.chop(1);
    return codigo.toString();
}

std::optional<qint64> CodigoNumerico(const QString &codigo)
{
    // Read in place, digit by digit: every entry of a period has its code
    // read, and 18 digits never overflow. Blanks at either end, as the older
    // reports trimmed them: spaces only.
    QStringView t(codigo);
    while (!t.isEmpty() && t.front() == u' ')
        t = t.sliced(1);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    qint64 n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

Recusa Conferir(const Escolha &escolha)
{
    if (escolha.fim < escolha.inicio)
        return Recusa::PeriodoInvalido;
    if (!escolha.tipo)
        return Recusa::NadaEscolhido;
    return Recusa::Nenhuma;
}

QString PalavraTitulo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Operadores:
        return QStringLiteral("Operadores");
    case Tipo::Funcionarios:
        return QStringLiteral("Funcionários");
    case Tipo::Digitais:
        return QStringLiteral("Digitais");
    case Tipo::Configuracoes:
        return QStringLiteral("Configurações Avançadas");
    case Tipo::PerfilAlterado:
        break;
    }
    return modInternacional::CarregarTexto(1351);
}

namespace {

bool temFuncionario(Tipo tipo)
{
    return tipo != Tipo::Configuracoes;
}

} // namespace

ComandoHierarquico Comando(const Escolha &escolha)
{
    const Tipo tipo = escolha.tipo.value_or(Tipo::Operadores);
    const bool perfil = tipo == Tipo::PerfilAlterado;
    const QString nome = perfil ? QStringLiteral("rptFuncionariosPerfilAcessoAlterado")
                                : QStringLiteral("rptTrilhaAuditoriaFuncionarios");
    NivelComando entradas;
    entradas.nome = nome;
    entradas.agrupamento = { QStringLiteral("IDAuditoria") };
    NivelComando filho;
    filho.nome = nome + QStringLiteral("Child");
    QVariantList valores;
    QString onde;
    if (tipo == Tipo::Configuracoes) {
        onde = QStringLiteral("a.TpEvento = ? AND ");
        valores << QStringLiteral("CONFIGURACOES");
    }
    using PeriodoRelatorio::Precisao;
    valores << PeriodoRelatorio::Limite(escolha.inicio, Precisao::Zero)
            << PeriodoRelatorio::Limite(escolha.fim, Precisao::CinquentaENove);
    // The other kinds' words are looked for in code (DoTipo) over the
    // period's entries, as the index on the moment reads them: on the server
    // they were seven case-less LIKE tests on every entry of the period.
    filho.sql = QStringLiteral("SELECT a.IDAuditoria, a.TpEvento, a.Nome, "
                               "a.Login, a.IPEstacao, a.DescAlt, a.DataHora "
                               "FROM TrilhaAuditoria a WHERE ")
        + onde + QStringLiteral("a.DataHora BETWEEN ? AND ? ORDER BY a.IDAuditoria");
    filho.valores = valores;
    filho.calculados << NivelComando::CampoCalculado { QStringLiteral("NomeTrilha"),
        [](const LinhaNivel &linha) -> QVariant {
            return naPosicao(linha, CampoNome);
        } };
    if (temFuncionario(tipo)) {
        const Corte corte = perfil ? Corte::SemHifenFinal : Corte::ComHifenFinal;
        filho.calculados << NivelComando::CampoCalculado { QStringLiteral("CodigoPessoa"),
            [corte](const LinhaNivel &linha) -> QVariant {
                return CodigoPessoa(naPosicao(linha, CampoDescAlt).toString(), corte);
            } };
        // Given by LerEntradas, which reads the names.
        filho.calculados << NivelComando::CampoCalculado { QStringLiteral("NomeFuncionario"),
            [](const LinhaNivel &) -> QVariant {
                return QString();
            } };
    } else {
        const auto vazio = [](const LinhaNivel &) -> QVariant {
            return QString();
        };
        filho.calculados << NivelComando::CampoCalculado { QStringLiteral("CodigoPessoa"),
            vazio } << NivelComando::CampoCalculado { QStringLiteral("NomeFuncionario"), vazio };
    }
    ComandoHierarquico c;
    c.nome = nome;
    c.niveis = { entradas, filho };
    return c;
}

PedidoRelatorio Pedido(const Escolha &escolha)
{
    const Tipo tipo = escolha.tipo.value_or(Tipo::Operadores);
    PedidoRelatorio pedido;
    pedido.comando = Comando(escolha);
    pedido.layout = tipo == Tipo::PerfilAlterado
        ? rptListagens::rptFuncionariosPerfilAcessoAlterado()
        : rptListagens::rptTrilhaAuditoriaFuncionarios();
    // The preview's caption is the selection window's own.
    pedido.layout.titulo = modInternacional::CarregarTexto(1324);
    const QString secao = QStringLiteral("Section2");
    pedido.rotulos = {
        { secao, QStringLiteral("Label1"),
            modInternacional::CarregarTexto(1325) + QStringLiteral(" de ") + PalavraTitulo(tipo) },
        { secao, QStringLiteral("lblPeriodoInicio"), dataRotulo(escolha.inicio) },
        { secao, QStringLiteral("lblPeriodoFim"), dataRotulo(escolha.fim) },
    };
    if (tipo == Tipo::Configuracoes) {
        // No employee: the operator's name takes his column's room.
        const QString detalhe = QStringLiteral("Section1");
        removerControle(pedido.layout, secao, QStringLiteral("Label9"));
        removerControle(pedido.layout, detalhe, QStringLiteral("Text6"));
        if (auto *operador = pedido.layout.controle(detalhe, QStringLiteral("Text5")))
            operador->caixa.setWidth(operador->caixa.width() * 2);
    }
    pedido.textoVazio = 4606;
    pedido.tituloVazio = 1;
    return pedido;
}

namespace {

// The period's entries of a kind read forward and handed on as the command's
// two levels give them: each entry inside a group of its own, its fields the
// statement's, then its person's code and name. An entry of another kind is
// dropped as it is read, before any row of the report is made. An entry whose
// name is known goes on at once; the others are held, with what follows them,
// until their names are read together, then go on in their order.
class LeituraEntradas
{
public:
    LeituraEntradas(
        Conexao &conexao, Tipo tipo, const ComandoHierarquico &comando, ConsumidorNiveis &destino)
        : m_conexao(conexao)
        , m_tipo(tipo)
        , m_comando(comando)
        , m_destino(destino)
        , m_corte(tipo == Tipo::PerfilAlterado ? Corte::SemHifenFinal : Corte::ComHifenFinal)
    {
        if (temFuncionario(tipo)) {
            m_chave = tipo == Tipo::Digitais ? NomesPorCodigo::Chave::Cartao
                                             : NomesPorCodigo::Chave::Funcionario;
            m_nomes.emplace(conexao, m_chave);
        }
    }

    ErroBanco executar()
    {
        const NivelComando &entradas = m_comando.niveis.last();
        platform::database::LeitorAdiante leitor
            = m_conexao.abrirLeitor(entradas.sql, entradas.valores);
        if (leitor.daBrutosEmTodoMotor()) {
            while (leitor.proximoBruto() && entradaBruta(leitor)) { }
        } else {
            // Each row is taken over with the fields worked out appended.
            leitor.reservarFolga(CamposCalculados);
            while (leitor.proximo() && entrada(leitor)) { }
        }
        ErroBanco erro = leitor.erro();
        if (erro.ok() && !m_parou)
            (void)tomar(std::exchange(m_anterior, {}));
        if (erro.ok() && !m_parou && !m_retidas.empty())
            (void)soltar();
        // A read of the names still going has its error taken too.
        if (erro.ok() && !m_parou && m_nomes)
            m_nomes->concluir();
        if (erro.ok() && m_nomes && m_nomes->erro())
            return *m_nomes->erro();
        return erro;
    }

private:
    // A batch that names many employees not read yet (a long period of a
    // large site) costs less as one forward read of every name than as
    // lookups scattered over the whole table.
    static constexpr qsizetype MuitosNomes = 250;
    static constexpr qsizetype PorLote = 1000;
    // With every name read: entries handed on at a time, and how far ahead
    // of its entry a name is asked of the memory.
    static constexpr qsizetype PorLoteCurto = 64;
    static constexpr std::size_t Adiante = 4;

    struct Retida
    {
        QList<QVariant> valores;
        std::optional<qint64> numero;
    };

    // An entry of the kind is taken on when the next one is read: the
    // reader gives each row a list of its own and lets it go then, so that
    // the row is no longer shared and its values are kept, not copied, with
    // the code and the name appended.
    bool entrada(const platform::database::LeitorAdiante &leitor)
    {
        if (!m_indices)
            conhecer(leitor);
        const QList<QVariant> &lida = leitor.linha();
        if (!DoTipo(m_tipo, lida.value(CampoTpEvento), lida.value(CampoDescAlt)))
            return true;
        return tomar(std::exchange(m_anterior, lida));
    }

    // The same from the engine's own values: the kind is tested on the two
    // fields it needs, and the other fields are converted only for an entry
    // of the kind (a period's other entries cost no list, no date).
    bool entradaBruta(const platform::database::LeitorAdiante &leitor)
    {
        if (!m_indices) {
            conhecer(leitor);
            m_ultimos.assign(std::size_t(leitor.campos()), {});
        }
        QVariant evento = valorDe(leitor, int(CampoTpEvento));
        QVariant descricao = valorDe(leitor, int(CampoDescAlt));
        if (!DoTipo(m_tipo, evento, descricao))
            return true;
        const int campos = leitor.campos();
        QList<QVariant> valores;
        // Room for the fields worked out, appended by tomar.
        valores.reserve(campos + CamposCalculados);
        for (int c = 0; c < campos; ++c) {
            if (c == CampoTpEvento)
                valores << std::move(evento);
            else if (c == CampoDescAlt)
                valores << std::move(descricao);
            else
                valores << valorDe(leitor, c);
        }
        return tomar(std::move(valores));
    }

    // A field's value; a text the same as the previous entry's in that field
    // shares its value rather than being made again. The event kind, the
    // operator, his login and his station repeat from entry to entry: made
    // anew, each cost an allocation and its decoding per entry, and their
    // copies held while the names came grew the memory the report touches.
    // Equal bytes give an equal value, whatever the engine makes of them.
    QVariant valorDe(const platform::database::LeitorAdiante &leitor, int c)
    {
        const platform::database::ValorBruto v = leitor.bruto(c);
        if (v.tipo != platform::database::ValorBruto::Tipo::Texto)
            return leitor.valorDoMotor(c);
        Ultimo &u = m_ultimos[std::size_t(c)];
        if (u.lido && QByteArrayView(u.bytes) == v.texto)
            return u.valor;
        // Resized in place: the room stays for the next different text.
        u.bytes.resize(v.texto.size());
        std::copy_n(v.texto.data(), v.texto.size(), u.bytes.data());
        u.valor = leitor.valorDoMotor(c);
        u.lido = true;
        return u.valor;
    }

    bool tomar(QList<QVariant> valores)
    {
        if (valores.isEmpty())
            return true;
        // No reserve for the code and the name: QList's reserve copies the
        // values into the new room (every text's count touched twice), where
        // growing by the append moves them.
        valores << valores.value(CampoNome);
        if (!m_nomes) {
            valores << QString() << QString();
            return passar(std::move(valores));
        }
        QString codigo = CodigoPessoa(valores.value(CampoDescAlt).toString(), m_corte);
        const std::optional<qint64> numero = CodigoNumerico(codigo);
        valores << std::move(codigo);
        if (m_nomes->pendentes()) {
            // Every name is on its way: the entries wait for it, in order.
            valores << QVariant();
            m_retidas.push_back({ std::move(valores), numero });
            return true;
        }
        if (m_nomes->todosLidos()) {
            // Handed on a few at a time, so that each name is asked of the
            // memory before its entry takes it (the names lie scattered).
            valores << QVariant();
            m_retidas.push_back({ std::move(valores), numero });
            return qsizetype(m_retidas.size()) < PorLoteCurto || soltar();
        }
        std::optional<QString> nome = m_nomes->conhecido(numero);
        if (m_retidas.empty() && nome) {
            valores << std::move(*nome);
            return passar(std::move(valores));
        }
        valores << QVariant();
        m_retidas.push_back({ std::move(valores), numero });
        if (!nome)
            m_faltam.insert(*numero);
        if (m_chave == NomesPorCodigo::Chave::Funcionario && m_faltam.size() > MuitosNomes) {
            // Read while the entries go on being read; until then they wait.
            m_nomes->anteciparTodos();
            return m_nomes->pendentes() || soltar();
        }
        return qsizetype(m_retidas.size()) < PorLote || soltar();
    }

    // The row's fields, known once the statement's are.
    void conhecer(const platform::database::LeitorAdiante &leitor)
    {
        auto indices = QSharedPointer<QHash<QString, int>>::create();
        for (const QString &n : leitor.nomes())
            indices->insert(n.toLower(), int(indices->size()));
        for (const auto &c : m_comando.niveis.last().calculados)
            indices->insert(c.nome.toLower(), int(indices->size()));
        auto indicesGrupo = QSharedPointer<QHash<QString, int>>::create();
        for (const QString &c : m_comando.niveis.first().agrupamento) {
            indicesGrupo->insert(c.toLower(), int(indicesGrupo->size()));
            m_camposGrupo << indices->value(c.toLower(), -1);
        }
        m_indices = std::move(indices);
        m_indicesGrupo = std::move(indicesGrupo);
    }

    // Reads the names the held entries wait for and hands them on; false
    // when the destination stopped.
    bool soltar()
    {
        m_nomes->resolver(m_faltam);
        m_faltam.clear();
        m_soltas.swap(m_retidas);
        const std::size_t n = m_soltas.size();
        const bool todos = m_nomes->todosLidos();
        bool seguiu = true;
        for (std::size_t k = 0; k < n && seguiu; ++k) {
            if (todos) {
                // The place of a name a few entries on, then the name of
                // one nearer, once its place has come.
                if (k + 2 * Adiante < n)
                    m_nomes->anteciparLugar(m_soltas[k + 2 * Adiante].numero);
                if (k + Adiante < n)
                    m_nomes->anteciparNome(m_soltas[k + Adiante].numero);
            }
            Retida &r = m_soltas[k];
            r.valores.last() = m_nomes->conhecido(r.numero).value_or(QString());
            seguiu = passar(std::move(r.valores));
        }
        m_soltas.clear();
        return seguiu;
    }

    bool passar(QList<QVariant> &&valores)
    {
        // The group's list is used again for the next entry once the
        // destination has let it go (it is copied if kept).
        m_valoresGrupo.resize(m_camposGrupo.size());
        for (qsizetype i = 0; i < m_camposGrupo.size(); ++i)
            m_valoresGrupo[i] = valores.value(m_camposGrupo.at(i));
        const LinhaNivel grupo(m_indicesGrupo, m_valoresGrupo);
        m_parou = !(m_destino.inicioGrupo(0, grupo)
            && m_destino.detalhe(1, LinhaNivel(m_indices, std::move(valores)))
            && m_destino.fimGrupo(0, grupo));
        return !m_parou;
    }

    Conexao &m_conexao;
    const Tipo m_tipo;
    const ComandoHierarquico &m_comando;
    ConsumidorNiveis &m_destino;
    const Corte m_corte;
    NomesPorCodigo::Chave m_chave = NomesPorCodigo::Chave::Funcionario;
    std::optional<NomesPorCodigo> m_nomes;
    QSharedPointer<const QHash<QString, int>> m_indices;
    QSharedPointer<const QHash<QString, int>> m_indicesGrupo;
    QList<int> m_camposGrupo;
    QList<QVariant> m_valoresGrupo;
    QList<QVariant> m_anterior;
    // Each field's last text read raw, and its value.
    struct Ultimo
    {
        QByteArray bytes;
        QVariant valor;
        bool lido = false;
    };
    std::vector<Ultimo> m_ultimos;
    std::vector<Retida> m_retidas;
    // The entries being handed on (their room kept for the next ones).
    std::vector<Retida> m_soltas;
    QSet<qint64> m_faltam;
    bool m_parou = false;
};

} // namespace

ErroBanco LerEntradas(Conexao &conexao, const Escolha &escolha, const ComandoHierarquico &comando,
    ConsumidorNiveis &destino)
{
    return LeituraEntradas(conexao, escolha.tipo.value_or(Tipo::Operadores), comando, destino)
        .executar();
}

ErroBanco Documento(Conexao &conexao, const Escolha &escolha, const ComandoHierarquico &comando,
    const platform::relatorio::Layout &layout,
    const platform::relatorio::ExecucaoRelatorio &execucao,
    platform::relatorio::DocumentoRelatorio &documento)
{
    if (ErroBanco e = PortarisData::Conferir(comando); !e.ok())
        return e;
    return DocumentoDeLinhas(layout, comando, execucao, documento,
        [&](ConsumidorNiveis &destino) { return LerEntradas(conexao, escolha, comando, destino); });
}

DesfechoRelatorio Executar(PortarisData &dados, const Escolha &escolha,
    IApresentacaoRelatorio &apresentacao, const QDateTime &momento)
{
    PedidoRelatorio pedido = Pedido(escolha);
    const ComandoHierarquico comando = pedido.comando;
    return ExecutarRelatorio(
        std::move(pedido),
        [&](const platform::relatorio::Layout &layout,
            const platform::relatorio::ExecucaoRelatorio &execucao,
            platform::relatorio::DocumentoRelatorio &documento) {
            return Documento(dados.Conexao(), escolha, comando, layout, execucao, documento);
        },
        apresentacao, momento);
}

} // namespace RelatoriosAuditoria
