#include "PassosAuxiliares.h"

#include "Dialeto.h"

using namespace platform::database;

namespace AtualizacaoBD {

bool colunaExiste(ExecutorPasso &x, const QString &tabela, const QString &coluna)
{
    if (!x.ativo())
        return false;
    const QString sql = QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE 1 = 0");
    Registros r = x.conexao().consultar(sql);
    if (!r.ok()) {
        x.registrar(r.erro(), sql);
        return false;
    }
    return r.temCampo(coluna);
}

bool restricaoExiste(ExecutorPasso &x, const char *tabela, const char *nomeLogico)
{
    if (!x.ativo())
        return false;
    const QString fisico = Dialeto::nomeFisico(QLatin1String(tabela), QLatin1String(nomeLogico));
    if (x.sqlite()) {
        ErroBanco erro;
        const auto t = x.esquema().lerTabela(QLatin1String(tabela), &erro);
        if (!t) {
            x.registrar(erro);
            return false;
        }
        const auto mesmo = [&](const QString &nome) {
            return nome.compare(QLatin1String(nomeLogico), Qt::CaseInsensitive) == 0;
        };
        if (t->chavePrimaria && mesmo(t->chavePrimaria->nome))
            return true;
        return std::any_of(t->estrangeiras.cbegin(), t->estrangeiras.cend(),
            [&](const ChaveEstrangeira &fk) { return mesmo(fk.nome); });
    }
    const QString sql = QStringLiteral("SELECT 1 FROM pg_constraint WHERE conname = lower(?)");
    Registros r = x.conexao().consultar(sql, { fisico });
    if (!r.ok()) {
        x.registrar(r.erro(), sql);
        return false;
    }
    return !r.vazio();
}

void removerIndiceSeExistir(ExecutorPasso &x, const char *tabela, const char *nomeLogico)
{
    x.sql(QStringLiteral("DROP INDEX IF EXISTS ")
        + Dialeto::nomeFisico(QLatin1String(tabela), QLatin1String(nomeLogico)));
}

void removerRestricaoSeExistir(ExecutorPasso &x, const char *tabela, const char *nomeLogico)
{
    if (x.postgres()) {
        x.sql(QStringLiteral("ALTER TABLE ") + QLatin1String(tabela)
            + QStringLiteral(" DROP CONSTRAINT IF EXISTS ")
            + Dialeto::nomeFisico(QLatin1String(tabela), QLatin1String(nomeLogico)));
    } else if (restricaoExiste(x, tabela, nomeLogico)) {
        x.removerRestricao(QLatin1String(tabela), QLatin1String(nomeLogico));
    }
}

void renomearRestricao(
    ExecutorPasso &x, const char *tabela, const char *tabelaAnterior, const char *nomeLogico)
{
    if (!x.postgres())
        return;
    x.sql(QStringLiteral("ALTER TABLE ") + QLatin1String(tabela)
        + QStringLiteral(" RENAME CONSTRAINT ")
        + Dialeto::nomeFisico(QLatin1String(tabelaAnterior), QLatin1String(nomeLogico))
        + QStringLiteral(" TO ")
        + Dialeto::nomeFisico(QLatin1String(tabela), QLatin1String(nomeLogico)));
}

void adicionarComPadraoSemPreencher(ExecutorPasso &x, const char *tabela, const char *nome,
    const char *access, const char *sqlServerSemPadrao, const char *padrao)
{
    x.adicionarColuna(tabela, nome, access, sqlServerSemPadrao);
    if (x.postgres()) {
        x.sql(QStringLiteral("ALTER TABLE ") + QLatin1String(tabela)
            + QStringLiteral(" ALTER COLUMN ") + QLatin1String(nome)
            + QStringLiteral(" SET DEFAULT ") + QLatin1String(padrao));
    }
}

QString dataDeTextoSQLite(const char *coluna)
{
    const QString c = QStringLiteral("trim(") + QLatin1String(coluna) + QLatin1Char(')');
    const QString d = QStringLiteral("[0-9]");
    const QString dia = d + d + QLatin1Char('/') + d + d + QLatin1Char('/') + d + d + d + d;
    const QString iso = d + d + d + d + QLatin1Char('-') + d + d + QLatin1Char('-') + d + d;
    const QString hm = d + d + QLatin1Char(':') + d + d;
    const QString hms = hm + QLatin1Char(':') + d + d;
    const QString data
        = QStringLiteral("substr(%1, 7, 4) || '-' || substr(%1, 4, 2) || '-' || substr(%1, 1, 2)")
              .arg(c);
    auto quando = [&](const QString &padrao, const QString &resultado) -> QString {
        return QStringLiteral(" WHEN ") + c + QStringLiteral(" GLOB '") + padrao
            + QStringLiteral("' THEN ") + resultado;
    };
    return QStringLiteral("CASE WHEN ") + c + QStringLiteral(" IS NULL OR ") + c
        + QStringLiteral(" = '' THEN NULL") + quando(iso + QLatin1Char(' ') + hms, c)
        + quando(iso + QLatin1Char(' ') + hm, c + QStringLiteral(" || ':00'"))
        + quando(iso, c + QStringLiteral(" || ' 00:00:00'"))
        + quando(dia + QLatin1Char(' ') + hms,
            data + QStringLiteral(" || ' ' || substr(") + c + QStringLiteral(", 12, 8)"))
        + quando(dia + QLatin1Char(' ') + hm,
            data + QStringLiteral(" || ' ' || substr(") + c + QStringLiteral(", 12, 5) || ':00'"))
        + quando(dia, data + QStringLiteral(" || ' 00:00:00'")) + QStringLiteral(" ELSE ")
        + QLatin1String(coluna) + QStringLiteral(" END");
}

} // namespace AtualizacaoBD
