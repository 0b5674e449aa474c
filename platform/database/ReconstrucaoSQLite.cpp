// SQLite's side of the schema changes: reading a table back into its
// description and rebuilding it.

#include "AlteracaoEsquema.h"

#include "ComandoDeDados.h"
#include "DefinicaoSQLite.h"

#include <QRegularExpression>
#include <QSet>

namespace platform::database {

namespace {

using definicaoSQLite::nomeDaChave;
using definicaoSQLite::nomesDasReferencias;

// SQLite pays no heed to case in the names of tables and columns or in declared types, so such
// comparisons here go through this one.
bool mesmoNome(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A pair matches on the whole declared text, so "INT" does not also catch "INTEGER" and the order
// of the entries does not matter.
struct TipoDeclarado
{
    const char *declarado;
    Tipo tipo;
};

// The declared types Dialeto writes on SQLite, back to their kind.
constexpr TipoDeclarado TiposDeclarados[] = {
    { "BOOLEAN", Tipo::SimNao },
    { "TINYINT", Tipo::Byte },
    { "SMALLINT", Tipo::Curto },
    { "INT", Tipo::Inteiro },
    { "BIGINT", Tipo::Grande },
    { "REAL", Tipo::Simples },
    { "DOUBLE", Tipo::Duplo },
    { "TEXT", Tipo::Memo },
    { "DATETIME", Tipo::DataHora },
    { "BLOB", Tipo::Binario },
    { "INTEGER", Tipo::Inteiro },
};

// Turns a column's declared type into a definition holding its kind and, where the type has one,
// its size; nullability and default are left for lerColunas to fill. A type outside the known set
// gives nullopt, which lerColunas turns into an error, so a table is not rebuilt from a guessed
// type.
std::optional<DefinicaoColuna> definicaoDeclarada(const QString &declarado)
{
    DefinicaoColuna d;
    // Only the sized forms match here: "VARCHAR(40)" becomes Texto of size 40 and "BLOB(16)"
    // becomes Bytes of size 16, while a bare "BLOB" falls through to the table and becomes
    // Binario.
    static const QRegularExpression comTamanho(
        QStringLiteral("^(VARCHAR|BLOB)\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = comTamanho.match(declarado.trimmed()); m.hasMatch()) {
        d.tipo = mesmoNome(m.captured(1), QStringLiteral("VARCHAR")) ? Tipo::Texto : Tipo::Bytes;
        d.tamanho = m.captured(2).toInt();
        return d;
    }
    for (const auto &t : TiposDeclarados) {
        if (mesmoNome(declarado.trimmed(), QLatin1String(t.declarado))) {
            d.tipo = t.tipo;
            return d;
        }
    }
    return std::nullopt;
}

// Reads the SQL text of a default back into a value. An empty text gives an invalid QVariant,
// meaning the column has no default. The steps depend on their order: quoted text is settled
// before numbers, so '0' in quotes stays text while a bare 0 becomes an integer.
QVariant padraoDeclarado(const QString &texto, Tipo tipo)
{
    if (texto.isEmpty())
        return {};
    QString t = texto.trimmed();
    while (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2).trimmed();
    // A quote inside an SQL literal is written twice, so 'it''s' comes back as it's.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (tipo == Tipo::SimNao)
        return t.toLongLong() != 0 || mesmoNome(t, QStringLiteral("true"));
    bool ok = false;
    // Whole numbers are tried first so that they keep all 64 bits; 1.5 fails here and is read as a
    // double, and text that is neither, such as CURRENT_TIMESTAMP, is kept as written.
    if (const qlonglong n = t.toLongLong(&ok); ok)
        return n;
    if (const double r = t.toDouble(&ok); ok)
        return r;
    return t;
}

ErroBanco lerColunas(Conexao &c, Tabela &t, const QString &sql)
{
    Registros r = c.consultar(
        QStringLiteral("SELECT * FROM pragma_table_info(?) ORDER BY cid"), { t.nome });
    if (!r.ok())
        return r.erro();
    const bool autoIncremento = sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    QList<QPair<qint64, QString>> chave;
    for (; !r.eof(); r.proximo()) {
        const QString nome = r.texto(QStringLiteral("name"));
        const QString declarado = r.texto(QStringLiteral("type"));
        auto d = definicaoDeclarada(declarado);
        if (!d)
            return ErroBanco::outro(QStringLiteral("unknown column type ") + declarado
                + QStringLiteral(" of ") + t.nome + QLatin1Char('.') + nome);
        // pk is 0 for a column outside the key, otherwise its place in the key counted from 1.
        const qint64 pk = r.inteiro(QStringLiteral("pk"));
        // SQLite accepts AUTOINCREMENT only on a sole INTEGER PRIMARY KEY column, so finding the
        // word anywhere in the statement is enough to mark that column.
        if (pk > 0 && autoIncremento && mesmoNome(declarado, QStringLiteral("INTEGER")))
            d->tipo = Tipo::AutoNumero;
        d->nulo = r.inteiro(QStringLiteral("notnull")) == 0;
        d->padrao = padraoDeclarado(r.texto(QStringLiteral("dflt_value")), d->tipo);
        t.colunas.append(Coluna { nome, *d });
        if (pk > 0)
            chave.append({ pk, nome });
    }
    // Columns arrive in table order, which may differ from key order: for columns A, B with
    // PRIMARY KEY (B, A) the pairs are (2, A), (1, B), and sorting puts B first.
    std::sort(chave.begin(), chave.end());
    const QString nomeFisico = nomeDaChave(sql);
    // An autonumber is the row id whether or not the table names it a key.
    if (!chave.isEmpty() && !nomeFisico.isEmpty()) {
        Indice pk;
        pk.nome = Dialeto::nomeLogico(t.nome, nomeFisico);
        pk.unico = true;
        for (const auto &par : chave)
            pk.colunas.append(ColunaIndice { par.second, false });
        t.chavePrimaria = pk;
    }
    return {};
}

ErroBanco lerIndices(Conexao &c, Tabela &t)
{
    Registros ix = c.consultar(QStringLiteral("SELECT * FROM pragma_index_list(?)"), { t.nome });
    if (!ix.ok())
        return ix.erro();
    for (; !ix.eof(); ix.proximo()) {
        // Origin "c" marks an index made by CREATE INDEX. Those SQLite makes itself for a key or a
        // UNIQUE constraint have no CREATE INDEX statement to repeat, so they are passed over.
        if (ix.texto(QStringLiteral("origin")) != QLatin1String("c"))
            continue;
        const QString nome = ix.texto(QStringLiteral("name"));
        // index_xinfo is used because it tells the descending columns; it also lists columns
        // stored only to find the row, which key = 1 leaves out.
        Registros col = c.consultar(
            QStringLiteral("SELECT * FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
            { nome });
        if (!col.ok())
            return col.erro();
        Indice indice;
        indice.nome = Dialeto::nomeLogico(t.nome, nome);
        indice.unico = ix.booleano(QStringLiteral("unique"));
        for (; !col.eof(); col.proximo())
            indice.colunas.append(ColunaIndice {
                col.texto(QStringLiteral("name")), col.booleano(QStringLiteral("desc")) });
        t.indices.append(indice);
    }
    return {};
}

ErroBanco lerReferencias(Conexao &c, Tabela &t, const QString &sql)
{
    Registros r = c.consultar(
        QStringLiteral("SELECT * FROM pragma_foreign_key_list(?) ORDER BY id, seq"), { t.nome });
    if (!r.ok())
        return r.erro();
    const auto nomes = nomesDasReferencias(sql);
    while (!r.eof()) {
        const qint64 id = r.inteiro(QStringLiteral("id"));
        ChaveEstrangeira fk;
        fk.tabelaPai = r.texto(QStringLiteral("table"));
        const bool atualiza
            = mesmoNome(r.texto(QStringLiteral("on_update")), QStringLiteral("CASCADE"));
        const bool exclui
            = mesmoNome(r.texto(QStringLiteral("on_delete")), QStringLiteral("CASCADE"));
        // Cascata has no value for this combination, so reading fails here instead of rebuilding
        // the table with another rule.
        if (atualiza && !exclui)
            return ErroBanco::outro(QStringLiteral("a reference of ") + t.nome
                + QStringLiteral(" cascades updates only, which the schema never does"));
        fk.cascata = atualiza ? Cascata::AtualizacaoEExclusao
                              : (exclui ? Cascata::Exclusao : Cascata::Nenhuma);
        // Takes every row of one reference and stops at the first row of the next, which is why
        // the outer loop does not advance by itself. The rows of one id are together thanks to
        // ORDER BY id, seq.
        for (; !r.eof() && r.inteiro(QStringLiteral("id")) == id; r.proximo()) {
            fk.colunas << r.texto(QStringLiteral("from"));
            fk.colunasPai << r.texto(QStringLiteral("to"));
        }
        // The key is the child columns in order, in lower case and joined by commas: columns
        // Empresa and Pessoa are looked up as "empresa,pessoa".
        const QString fisico = nomes.value(fk.colunas.join(QLatin1Char(',')).toLower());
        if (fisico.isEmpty())
            return ErroBanco::outro(
                QStringLiteral("a reference of ") + t.nome + QStringLiteral(" has no name"));
        fk.nome = Dialeto::nomeLogico(t.nome, fisico);
        t.estrangeiras.append(fk);
    }
    return {};
}

// A setting that cannot be read counts as on, so a rebuild is refused unless SQLite plainly
// answers 0.
bool referenciasLigadas(Conexao &c)
{
    Registros r = c.consultar(QStringLiteral("PRAGMA foreign_keys"));
    return !r.ok() || r.vazio() || r.valor(0).toLongLong() != 0;
}

qsizetype indiceColuna(const Tabela &t, const QString &nome)
{
    for (qsizetype i = 0; i < t.colunas.size(); ++i) {
        if (mesmoNome(t.colunas.at(i).nome, nome))
            return i;
    }
    return -1;
}

// Whether a conversion names one of the columns (as a whole word).
bool leColuna(const QMap<QString, QString> &conversoes, const QSet<QString> &colunas)
{
    // Going through a QMap this way yields its values, so the expressions are searched and not the
    // names of the columns they fill.
    for (const auto &expr : conversoes) {
        for (const auto &c : colunas) {
            if (citaNome(expr, c))
                return true;
        }
    }
    return false;
}

// The columns (in lower case) whose values one change makes other than they
// were: converted, changed in definition, added or dropped.
QSet<QString> tocadasPor(const Tabela &anterior, const Tabela &nova,
    const QMap<QString, QString> &conversoes, const Dialeto &d)
{
    QSet<QString> tocadas;
    for (const auto &c : nova.colunas) {
        const qsizetype k = indiceColuna(anterior, c.nome);
        // The test for k < 0 must come before the definitions are compared, since a new column has
        // no earlier one to look up. Definitions are compared as the dialect writes them, so a
        // difference that does not reach the SQL does not count.
        if (conversoes.contains(c.nome) || k < 0
            || d.definicaoColuna(anterior.colunas.at(k)) != d.definicaoColuna(c))
            tocadas.insert(c.nome.toLower());
    }
    for (const auto &c : anterior.colunas) {
        if (indiceColuna(nova, c.nome) < 0)
            tocadas.insert(c.nome.toLower());
    }
    return tocadas;
}

} // namespace

// Gives nullopt on failure, with the reason in erro when the caller passed one. The name is
// matched without regard to case, but the description takes the spelling stored in sqlite_master,
// which the later reads and statements then use.
std::optional<Tabela> AlteracaoEsquema::lerTabela(const QString &tabela, ErroBanco *erro)
{
    ErroBanco local;
    ErroBanco &e = erro ? *erro : local;
    if (motor() != Motor::SQLite)
        return e = ErroBanco::outro(
                   QStringLiteral("reading a table's description is for SQLite only")),
               std::nullopt;
    Registros r = m_conexao.consultar(
        QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        { tabela });
    if (!r.ok())
        return e = r.erro(), std::nullopt;
    if (r.vazio())
        return e = ErroBanco::outro(QStringLiteral("no such table: ") + tabela), std::nullopt;
    Tabela t;
    t.nome = r.texto(QStringLiteral("name"));
    const QString sql = r.texto(QStringLiteral("sql"));
    if (e = lerColunas(m_conexao, t, sql); !e.ok())
        return std::nullopt;
    if (e = lerIndices(m_conexao, t); !e.ok())
        return std::nullopt;
    if (e = lerReferencias(m_conexao, t, sql); !e.ok())
        return std::nullopt;
    return t;
}

ErroBanco AlteracaoEsquema::reconstruirTabela(
    const QString &tabela, const Mudanca &mudanca, const QMap<QString, QString> &conversoes)
{
    return reconstruirTabela(tabela, QList<Etapa> { { mudanca, conversoes } });
}

// Applies the changes in order while copying the rows as few times as their conversions allow.
// Changes are gathered into a group and written by a single copiarParaNova until one has a
// conversion that reads a column the group already touched; that one starts the next group. If
// change 2 adds X and change 3 computes Y from X, changes 1 and 2 share a copy and 3 gets its own.
// This method neither begins nor rolls back a transaction, so groups before a failing one have
// already been written.
ErroBanco AlteracaoEsquema::reconstruirTabela(const QString &tabela, const QList<Etapa> &etapas)
{
    if (motor() != Motor::SQLite)
        return ErroBanco::outro(QStringLiteral("tables are rebuilt on SQLite only"));
    // With references on, dropping the old table would first delete its rows, and that could
    // cascade into the tables that refer to it or fail on them.
    if (referenciasLigadas(m_conexao))
        return ErroBanco::outro(QStringLiteral("references must be off while a table is rebuilt"));
    const Dialeto &d = m_conexao.dialeto();
    for (qsizetype i = 0; i < etapas.size();) {
        ErroBanco erro;
        // Read again for each group, because the previous group has just replaced the table.
        const auto antiga = lerTabela(tabela, &erro);
        if (!antiga)
            return erro;
        // Each column of the table as the changes leave it, and where its
        // value comes from: an expression over the stored columns, or
        // nothing for a column the last change adds without a conversion
        // (it takes its default as the row goes in).
        Tabela nova = *antiga;
        QMap<QString, QString> origens;
        for (const auto &c : antiga->colunas)
            origens.insert(c.nome.toLower(), c.nome);
        // The columns a change of this rebuild made, changed or dropped.
        QSet<QString> tocadas;
        qsizetype j = i;
        for (; j < etapas.size(); ++j) {
            const Etapa &etapa = etapas.at(j);
            // Conversions are evaluated over the rows as stored before the group, so one that
            // reads a touched column would see its old value. The first change of a group is
            // exempt: nothing is touched yet, and it guarantees that the outer loop moves on.
            if (j > i && leColuna(etapa.conversoes, tocadas))
                break;
            // The change edits nova in place, so this copy is what tells new columns from kept
            // ones below.
            const Tabela anterior = nova;
            if (QString motivo; !etapa.mudanca(nova, &motivo))
                return ErroBanco::outro(QStringLiteral("cannot change table ") + antiga->nome
                    + QStringLiteral(": ") + motivo);
            QMap<QString, QString> proximas;
            for (const auto &c : std::as_const(nova.colunas)) {
                const QString chave = c.nome.toLower();
                const auto conv = etapa.conversoes.constFind(c.nome);
                // The parentheses keep the expression whole in the SELECT list. A kept column
                // carries its source forward, and a new one gets an empty source. A renamed column
                // counts as new: its old values come over only if a conversion reads the old name.
                if (conv != etapa.conversoes.constEnd())
                    proximas.insert(chave, QLatin1Char('(') + conv.value() + QLatin1Char(')'));
                else if (indiceColuna(anterior, c.nome) >= 0)
                    proximas.insert(chave, origens.value(chave));
                else
                    proximas.insert(chave, QString());
            }
            tocadas += tocadasPor(anterior, nova, etapa.conversoes, d);
            // A column an earlier change added without a conversion holds
            // the default it was added with.
            for (auto it = origens.cbegin(); it != origens.cend(); ++it) {
                // The default is taken from anterior because this change may have altered it: if
                // one change adds X with default 0 and the next makes the default 5, existing rows
                // must still get 0.
                if (it.value().isEmpty() && proximas.contains(it.key())
                    && proximas.value(it.key()).isEmpty())
                    proximas[it.key()] = valorPadrao(anterior, it.key());
            }
            origens = proximas;
        }
        if (erro = copiarParaNova(*antiga, nova, origens); !erro.ok())
            return erro;
        i = j;
    }
    return {};
}

// Runs the changes on the description alone and writes nothing to the database. The result, in
// lower case, joins what each step touches, so a column added by one step and dropped by a later
// one is included.
std::optional<QSet<QString>> AlteracaoEsquema::colunasMudadas(
    const QString &tabela, const QList<Etapa> &etapas, ErroBanco *erro)
{
    const auto antiga = lerTabela(tabela, erro);
    if (!antiga)
        return std::nullopt;
    Tabela nova = *antiga;
    QSet<QString> mudadas;
    for (const auto &etapa : etapas) {
        const Tabela anterior = nova;
        if (QString motivo; !etapa.mudanca(nova, &motivo)) {
            if (erro)
                *erro = ErroBanco::outro(QStringLiteral("cannot change table ") + antiga->nome
                    + QStringLiteral(": ") + motivo);
            return std::nullopt;
        }
        mudadas += tocadasPor(anterior, nova, etapa.conversoes, m_conexao.dialeto());
    }
    return mudadas;
}

// The value a column of the table takes when a row goes in without it.
QString AlteracaoEsquema::valorPadrao(const Tabela &tabela, const QString &coluna) const
{
    const qsizetype i = indiceColuna(tabela, coluna);
    // The checks follow the default in the column's definition.
    QString padrao = i < 0 ? QString() : textoPadrao(tabela.colunas.at(i));
    // Cuts the leading keyword and then any constraint: " DEFAULT 0 CONSTRAINT ..." becomes "(0)".
    padrao = padrao.mid(QStringLiteral(" DEFAULT ").size());
    if (const qsizetype fim = padrao.indexOf(QStringLiteral(" CONSTRAINT ")); fim >= 0)
        padrao.truncate(fim);
    // NULL is spelled out because an empty source means something else to the caller: a column
    // left out of the INSERT.
    return padrao.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('(') + padrao + QLatin1Char(')');
}

// Replaces the stored table antiga with nova, filling each column from its expression in origens,
// whose keys are lower-case column names. The old rows are set aside first, since the new table is
// created under the same name.
ErroBanco AlteracaoEsquema::copiarParaNova(
    const Tabela &antiga, const Tabela &nova, const QMap<QString, QString> &origens)
{
    const QString nome = antiga.nome;
    const QStringList comandos = m_conexao.dialeto().criarTabela(nova);
    // Checked before anything is changed. It also refuses an empty list of statements and a change
    // that renamed the table, as every later step uses the old name.
    if (!comandos.value(0).startsWith(
            QStringLiteral("CREATE TABLE ") + nome + QStringLiteral(" (")))
        return ErroBanco::outro(QStringLiteral("unexpected table statement for ") + nome);

    QStringList destino, origem;
    for (const auto &c : nova.colunas) {
        const QString o = origens.value(c.nome.toLower());
        // A column without a source is left out of both lists, so SQLite gives it its default; the
        // lists stay paired by position.
        if (!o.isEmpty()) {
            destino << c.nome;
            origem << o;
        }
    }
    ErroBanco erro;
    // The autonumber goes on from where it was, never from the highest row left.
    Registros seq = m_conexao.consultar(
        QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), { nome });
    const bool temSequencia = seq.ok() && !seq.vazio();
    const qint64 sequencia = temSequencia ? seq.inteiro(QStringLiteral("seq")) : 0;

    // The table is made again under its own name, its rows coming from where
    // they wait meanwhile. A small table's rows wait in a passing table of the
    // connection's temporary schema: renaming a table makes SQLite read every
    // statement of the schema again, which on a schema of a hundred tables
    // costs more than copying the rows of most tables twice. A large table is
    // renamed out of the way instead, and its rows copied once. The rename
    // leaves the references of other tables as they are written (the legacy
    // rename, with references off as a rebuild needs them), so that they
    // name the new table.
    QString fonte;
    if (tabelaGrande(nome)) {
        const QString afastada = nome + QStringLiteral("_reconstrucao");
        if (erro = renomearAntiga(nome, afastada); !erro.ok())
            return erro;
        fonte = QStringLiteral("main.") + afastada;
    } else {
        // The copy keeps each value as stored: its columns take the affinity
        // of the old ones.
        fonte = QStringLiteral("temp.") + nome + QStringLiteral("_reconstrucao");
        // The copy comes before the drop, as it is then the only place the rows are held. The drop
        // frees the table's name and those of its indexes.
        if (erro = executarTodos({ QStringLiteral("CREATE TABLE ") + fonte
                    + QStringLiteral(" AS SELECT * FROM main.") + nome,
                QStringLiteral("DROP TABLE main.") + nome });
            !erro.ok())
            return erro;
    }
    // The source is dropped only after the INSERT has read it, and the indexes are made last, over
    // rows already in place.
    QStringList passos { comandos.constFirst() };
    if (!destino.isEmpty()) {
        passos << QStringLiteral("INSERT INTO main.") + nome + QStringLiteral(" (")
                + destino.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
                + origem.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fonte;
    }
    passos << QStringLiteral("DROP TABLE ") + fonte;
    passos += comandos.mid(1); // the indexes, once the old ones and their names are gone
    if (erro = executarTodos(passos); !erro.ok())
        return erro;
    // Dropping the table took its autonumber's row away; a table left empty
    // would otherwise number its next row from 1 again.
    if (temSequencia) {
        // Copying rows sets the sequence to the highest number copied: if the old one stood at 50
        // and the highest row left is 42, this raises it back to 50. The INSERT after it covers a
        // table that has no sequence row yet.
        if (erro = executar(
                QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                { sequencia, nome });
            !erro.ok())
            return erro;
        return executar(
            QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT "
                           "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?)"),
            { nome, sequencia, nome });
    }
    return {};
}

// Renames under the legacy setting and then puts the connection's own setting back, whether or not
// the rename worked. If both fail, the error of the rename is the one returned.
ErroBanco AlteracaoEsquema::renomearAntiga(const QString &tabela, const QString &para)
{
    const Registros legado = m_conexao.consultar(QStringLiteral("PRAGMA legacy_alter_table"));
    if (!legado.ok() || legado.vazio())
        return legado.ok() ? ErroBanco::outro(QStringLiteral("no legacy_alter_table setting"))
                           : legado.erro();
    const qint64 antes = legado.valor(0).toLongLong();
    if (ErroBanco e = executar(QStringLiteral("PRAGMA legacy_alter_table = ON")); !e.ok())
        return e;
    const ErroBanco e = renomearTabela(QStringLiteral("main.") + tabela, para);
    const ErroBanco volta = executar(QStringLiteral("PRAGMA legacy_alter_table = %1").arg(antes));
    return e.ok() ? volta : e;
}

ReferenciasDesligadas::ReferenciasDesligadas(Conexao &conexao)
    : m_conexao(conexao)
{
    if (conexao.motor() != Motor::SQLite)
        return;
    if (conexao.emTransacao()) {
        m_erro = ErroBanco::outro(
            QStringLiteral("references can be turned off only outside a transaction"));
        return;
    }
    m_erro = conexao.executar(QStringLiteral("PRAGMA foreign_keys = OFF")).erro;
    m_desligou = m_erro.ok();
    if (m_desligou && referenciasLigadas(conexao))
        m_erro = ErroBanco::outro(QStringLiteral("SQLite kept its references on"));
}

ReferenciasDesligadas::~ReferenciasDesligadas()
{
    if (m_desligou && !m_conexao.emTransacao())
        m_conexao.executar(QStringLiteral("PRAGMA foreign_keys = ON"));
}

// Turning references on again does not check the rows already stored, so this looks for those left
// without a parent. It works while references are off, and reports how many there are and the
// tables of the first.
ErroBanco ReferenciasDesligadas::verificar()
{
    if (m_conexao.motor() != Motor::SQLite)
        return {};
    Registros r = m_conexao.consultar(QStringLiteral("PRAGMA foreign_key_check"));
    if (!r.ok())
        return r.erro();
    if (r.vazio())
        return {};
    ErroBanco e = ErroBanco::outro(QStringLiteral("rows refer to rows that do not exist: ")
            + QString::number(r.contagem()) + QStringLiteral(" (first in ")
            + r.texto(QStringLiteral("table")) + QStringLiteral(", referring to ")
            + r.texto(QStringLiteral("parent")) + QStringLiteral(")"),
        TipoErro::ChaveEstrangeira);
    return e;
}

} // namespace platform::database
