#include "RelatoriosAuditoria.h"

#include "PeriodoRelatorio.h"
#include "rptListagens.h"

#include <Registros.h>
#include <modInternacional.h>

#include <QHash>
#include <QSet>
#include <QSharedPointer>
#include <QVarLengthArray>

#include <limits>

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

    // Reads the names of the numbers not read yet, in as few statements as
    // their number allows (employees; cards one by one).
    void resolver(const QList<qint64> &numeros)
    {
        QList<qint64> faltam;
        QSet<qint64> vistos;
        for (qint64 n : numeros) {
            if (!m_nomes.contains(n) && !vistos.contains(n)) {
                vistos.insert(n);
                faltam << n;
            }
        }
        if (m_chave == Chave::Cartao) {
            for (qint64 n : faltam)
                m_nomes.insert(n, lerCartao(n));
            return;
        }
        if (m_todos)
            return;
        // A batch that names many employees not read yet (a long period of
        // a large site) costs less as one forward read of every name than
        // as lookups scattered over the whole table.
        constexpr qsizetype PorLeitura = 500;
        if (faltam.size() > PorLeitura / 2) {
            lerTodos();
            return;
        }
        for (qsizetype i = 0; i < faltam.size(); i += PorLeitura)
            lerFuncionarios(faltam.mid(i, PorLeitura));
    }

    // The name when it is known without a read: empty for a code that is no
    // number; none while the number is still to be read.
    std::optional<QString> conhecido(const QString &codigo) const
    {
        const std::optional<qint64> numero = CodigoNumerico(codigo);
        if (!numero)
            return QString();
        const auto achado = m_nomes.constFind(*numero);
        if (achado != m_nomes.constEnd())
            return *achado;
        if (m_todos)
            return QString();
        return std::nullopt;
    }

    QString nome(const QString &codigo)
    {
        const std::optional<qint64> numero = CodigoNumerico(codigo);
        if (!numero)
            return {};
        if (!m_todos && !m_nomes.contains(*numero))
            resolver({ *numero });
        return m_nomes.value(*numero);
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

    void lerTodos()
    {
        if (m_erro)
            return;
        // Gathered first, so that the table of names is sized once: growing
        // it name by name cost as much as reading them.
        QList<std::pair<qint64, QString>> lidos;
        const ErroBanco e
            = m_conexao.percorrer(QStringLiteral("SELECT COD_PESSOA, Nome FROM Funcionarios"), {},
                [&lidos](const platform::database::LeitorAdiante &l) {
                    lidos.append({ l.valor(0).toLongLong(), l.valor(1).toString() });
                    return true;
                });
        if (!e.ok())
            m_erro = e;
        m_nomes.reserve(m_nomes.size() + lidos.size());
        for (auto &[numero, nome] : lidos)
            m_nomes.insert(numero, std::move(nome));
        // Every employee is known now: a code not read names nobody.
        m_todos = e.ok();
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
            m_erro = r.erro();
        return r.ok();
    }

    Conexao &m_conexao;
    Chave m_chave;
    QHash<qint64, QString> m_nomes;
    bool m_todos = false;
    std::optional<ErroBanco> m_erro;
};

// The fields of an entry's row as the command gives them: the query's
// columns, then the code and the name worked out.
const QStringList CamposEntrada { QStringLiteral("IDAuditoria"), QStringLiteral("TpEvento"),
    QStringLiteral("Nome"), QStringLiteral("NomeTrilha"), QStringLiteral("Login"),
    QStringLiteral("IPEstacao"), QStringLiteral("DescAlt"), QStringLiteral("DataHora"),
    QStringLiteral("CodigoPessoa"), QStringLiteral("NomeFuncionario") };

// The fields by their place, as the statement gives them: a row's field
// looked up by name would cost a lowered copy of the name on every entry.
qsizetype campo(const char *nome)
{
    return CamposEntrada.indexOf(QLatin1StringView(nome));
}
const qsizetype CampoTpEvento = campo("TpEvento");
const qsizetype CampoDescAlt = campo("DescAlt");
const qsizetype CampoCodigoPessoa = campo("CodigoPessoa");
const qsizetype CampoNomeFuncionario = campo("NomeFuncionario");

QVariant naPosicao(const LinhaNivel &linha, qsizetype posicao)
{
    return linha.valores().value(posicao);
}

// The entries handed on with their employee's name. An entry whose name is
// known goes on at once; the others are held, with what follows them, until
// a thousand wait, so that their names are read together; then they go on
// in their order.
class EntradasComNomes : public ConsumidorNiveis
{
public:
    EntradasComNomes(ConsumidorNiveis &destino, NomesPorCodigo &nomes)
        : m_destino(destino)
        , m_nomes(nomes)
    {
        QHash<QString, int> indices;
        for (int i = 0; i < CamposEntrada.size(); ++i)
            indices.insert(CamposEntrada.at(i).toLower(), i);
        m_indices = QSharedPointer<const QHash<QString, int>>::create(std::move(indices));
    }

    bool inicioGrupo(int nivel, const LinhaNivel &linha) override
    {
        m_retidos.append({ Evento::Inicio, nivel, linha });
        return true;
    }
    bool detalhe(int nivel, const LinhaNivel &linha) override
    {
        // The name given as the entry was read is null while still to be
        // read, so that a known one costs no second cut or lookup here.
        if (m_pendentes == 0 && !naPosicao(linha, CampoNomeFuncionario).isNull())
            return passarRetidos() && m_destino.detalhe(nivel, linha);
        m_retidos.append({ Evento::Detalhe, nivel, linha });
        if (const auto n = CodigoNumerico(naPosicao(linha, CampoCodigoPessoa).toString()))
            m_numeros << *n;
        return ++m_pendentes < PorLote || passar();
    }
    bool fimGrupo(int nivel, const LinhaNivel &linha) override
    {
        if (m_retidos.isEmpty())
            return m_destino.fimGrupo(nivel, linha);
        m_retidos.append({ Evento::Fim, nivel, linha });
        return true;
    }

    // Reads the names held entries wait for and hands everything held on;
    // false when the destination stopped.
    bool passar()
    {
        m_nomes.resolver(m_numeros);
        m_numeros.clear();
        m_pendentes = 0;
        return passarRetidos();
    }

private:
    static constexpr int PorLote = 1000;
    enum class Evento { Inicio, Detalhe, Fim };
    struct Retido
    {
        Evento evento;
        int nivel;
        LinhaNivel linha;
    };

    bool passarRetidos()
    {
        const QList<Retido> retidos = std::exchange(m_retidos, {});
        for (const Retido &r : retidos) {
            bool segue = true;
            switch (r.evento) {
            case Evento::Inicio:
                segue = m_destino.inicioGrupo(r.nivel, r.linha);
                break;
            case Evento::Detalhe:
                segue = m_destino.detalhe(r.nivel, comNome(r.linha));
                break;
            case Evento::Fim:
                segue = m_destino.fimGrupo(r.nivel, r.linha);
                break;
            }
            if (!segue)
                return false;
        }
        return true;
    }

    LinhaNivel comNome(const LinhaNivel &linha) const
    {
        QList<QVariant> valores = linha.valores();
        if (valores.size() != CamposEntrada.size())
            return linha;
        valores.last()
            = m_nomes.conhecido(naPosicao(linha, CampoCodigoPessoa).toString()).value_or(QString());
        return LinhaNivel(m_indices, std::move(valores));
    }

    ConsumidorNiveis &m_destino;
    NomesPorCodigo &m_nomes;
    QSharedPointer<const QHash<QString, int>> m_indices;
    QList<Retido> m_retidos;
    QList<qint64> m_numeros;
    int m_pendentes = 0;
};

// Blanks at either end, as the older reports trimmed them: spaces only.
QString semBrancos(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio) == u' ')
        ++inicio;
    while (fim > inicio && texto.at(fim - 1) == u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// The words a kind looks for, as the older reports matched them with LIKE:
// letters without regard to case, "_" standing for any one character.
bool contemPalavra(const QString &texto, QLatin1StringView palavra)
{
    const auto minuscula = [](char16_t c) -> char16_t {
        return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    };
    const qsizetype n = palavra.size();
    for (qsizetype i = 0; i + n <= texto.size(); ++i) {
        qsizetype j = 0;
        while (j < n
            && (palavra.at(j) == u'_'
                || minuscula(texto.at(i + j).unicode())
                    == minuscula(char16_t(palavra.at(j).unicode()))))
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
    const QString texto = coluna.toString();
    for (QLatin1StringView p : palavras) {
        if (contemPalavra(texto, p))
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
    switch (tipo) {
    case Tipo::Operadores:
        return sim(deOperador()) && deFuncionarios();
    case Tipo::Funcionarios: {
        const std::optional<bool> operador = deOperador();
        return operador == false
            && sim(algumaPalavra(descricao,
                { "Nome"_L1, "Perfil de Acesso"_L1, "INC/ALT FUNCIONARIO"_L1,
                    "DEL FUNCIONARIO"_L1 }))
            && deFuncionarios();
    }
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
    const qsizetype doisPontos = descricao.indexOf(u':');
    QString resto = descricao.mid(doisPontos + 1);
    if (corte == Corte::ComHifenFinal)
        resto += u'-';
    else if (doisPontos < 0)
        // Without a ":" the older query looked for the "-" in all but the
        // last character.
        resto.chop(1);
    const qsizetype hifen = resto.indexOf(u'-');
    if (hifen < 0)
        return {};
    return semBrancos(resto.left(hifen));
}

std::optional<qint64> CodigoNumerico(const QString &codigo)
{
    const QString t = semBrancos(codigo);
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return t.toLongLong();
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
    filho.sql = QStringLiteral("SELECT a.IDAuditoria, a.TpEvento, a.Nome, a.Nome AS NomeTrilha, "
                               "a.Login, a.IPEstacao, a.DescAlt, a.DataHora "
                               "FROM TrilhaAuditoria a WHERE ")
        + onde + QStringLiteral("a.DataHora BETWEEN ? AND ? ORDER BY a.IDAuditoria");
    filho.valores = valores;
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

// The command's entries read forward, those of the kind handed on as the
// command's two levels give them: each entry inside a group of its own. The
// period's rows are read once, as they come, and an entry of another kind
// costs no row of the report.
ErroBanco lerDoTipo(
    Conexao &conexao, Tipo tipo, const ComandoHierarquico &comando, ConsumidorNiveis &destino)
{
    const NivelComando &entradas = comando.niveis.last();
    const QStringList &agrupamento = comando.niveis.first().agrupamento;
    auto indicesGrupo = QSharedPointer<QHash<QString, int>>::create();
    for (const QString &c : agrupamento)
        indicesGrupo->insert(c.toLower(), int(indicesGrupo->size()));
    QList<int> camposGrupo;
    QSharedPointer<QHash<QString, int>> indices;
    return conexao.percorrer(
        entradas.sql, entradas.valores, [&](const platform::database::LeitorAdiante &leitor) {
            if (!indices) {
                indices = QSharedPointer<QHash<QString, int>>::create();
                for (const QString &n : leitor.nomes())
                    indices->insert(n.toLower(), int(indices->size()));
                for (const auto &c : entradas.calculados)
                    indices->insert(c.nome.toLower(), int(indices->size()));
                for (const QString &c : agrupamento)
                    camposGrupo << indices->value(c.toLower(), -1);
            }
            if (!DoTipo(tipo, leitor.valor(CampoTpEvento), leitor.valor(CampoDescAlt)))
                return true;
            QList<QVariant> valores = leitor.linha();
            QVarLengthArray<QVariant, 4> calculados;
            {
                // Worked out on the row as read, then appended once the row
                // is no longer shared, so that it is not copied for them.
                const LinhaNivel lida(indices, valores);
                for (const auto &c : entradas.calculados)
                    calculados.append(c.valor(lida));
            }
            valores.reserve(valores.size() + calculados.size());
            for (QVariant &v : calculados)
                valores << std::move(v);
            QList<QVariant> chave;
            for (int k : camposGrupo)
                chave << valores.value(k);
            const LinhaNivel grupo(indicesGrupo, std::move(chave));
            return destino.inicioGrupo(0, grupo)
                && destino.detalhe(1, LinhaNivel(indices, std::move(valores)))
                && destino.fimGrupo(0, grupo);
        });
}

} // namespace

ErroBanco LerEntradas(Conexao &conexao, const Escolha &escolha, const ComandoHierarquico &comando,
    ConsumidorNiveis &destino)
{
    const Tipo tipo = escolha.tipo.value_or(Tipo::Operadores);
    if (!temFuncionario(tipo))
        return lerDoTipo(conexao, tipo, comando, destino);
    NomesPorCodigo nomes(conexao,
        tipo == Tipo::Digitais ? NomesPorCodigo::Chave::Cartao
                               : NomesPorCodigo::Chave::Funcionario);
    // The names already read are given as each entry is read, by the code
    // cut for the entry's own field (lerDoTipo works the fields out in their
    // order), so that each description is cut once.
    ComandoHierarquico comNomes = comando;
    const Corte corte = tipo == Tipo::PerfilAlterado ? Corte::SemHifenFinal : Corte::ComHifenFinal;
    QString codigo;
    for (auto &c : comNomes.niveis.last().calculados) {
        if (c.nome == QStringLiteral("CodigoPessoa")) {
            c.valor = [&codigo, corte](const LinhaNivel &linha) -> QVariant {
                codigo = CodigoPessoa(naPosicao(linha, CampoDescAlt).toString(), corte);
                return codigo;
            };
        } else if (c.nome == QStringLiteral("NomeFuncionario")) {
            c.valor = [&nomes, &codigo](const LinhaNivel &) -> QVariant {
                // Null while the name is still to be read (EntradasComNomes
                // holds the entry until it is).
                const std::optional<QString> nome = nomes.conhecido(codigo);
                return nome ? QVariant(*nome) : QVariant();
            };
        }
    }
    EntradasComNomes entradas(destino, nomes);
    ErroBanco erro = lerDoTipo(conexao, tipo, comNomes, entradas);
    if (erro.ok())
        (void)entradas.passar();
    if (erro.ok() && nomes.erro())
        return *nomes.erro();
    return erro;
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
