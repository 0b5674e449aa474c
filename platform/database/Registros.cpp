#include "Registros.h"

#include "Dialeto.h"
#include "LugarFalhaDisco.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdlib>
#include <type_traits>

#include <malloc.h>

namespace platform::database {

namespace {

// Every stored date read becomes a local QDateTime, and glibc, with no TZ in
// the environment, looks at /etc/localtime again (a stat of the file) on
// every local-time conversion: a third of a million-record export went to
// the kernel for it. Naming that same file in TZ makes glibc read it once
// per process; Qt reads ":/etc/localtime" as "the machine's zone" too, so
// zone names and daylight-saving rules stay what they were. A process that
// sets TZ itself (even empty, which means UTC) keeps its own. Done while the
// program loads, before any thread could read the environment; a change of
// the machine's zone is then seen at the program's next start.
//
// SQLite releases each statement's savepoint at the end of the statement, and
// glibc then gives the free top of the heap back to the system (by default
// above 128 KiB), only to fault it in again for the next statement: on
// a loaded machine that was nine tenths of a person's template removal (ten
// statements). Keeping up to 8 MiB free at the top lets them reuse it.
void ajustarProcessoParaOBanco()
{
    if (std::getenv("TZ") == nullptr)
        ::setenv("TZ", ":/etc/localtime", 0);
    constexpr int LivreNoTopoDoHeap = 8 * 1024 * 1024;
    ::mallopt(M_TRIM_THRESHOLD, LivreNoTopoDoHeap);
}
Q_CONSTRUCTOR_FUNCTION(ajustarProcessoParaOBanco)

int digitos(QStringView t, qsizetype de, qsizetype n)
{
    int v = 0;
    for (qsizetype i = de; i < de + n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// A date-time in the stored form (Dialeto::FormatoDataHora). The fields are
// read directly (the general parser costs more than the query that brought
// the text); anything the direct reading cannot place exactly, such as a
// local time that does not exist, goes through the general parser.
QDateTime dataHoraArmazenada(const QString &texto)
{
    QDate data;
    QTime tempo;
    if (Registros::partesArmazenadas(texto, data, tempo)) {
        const QDateTime dt(data, tempo);
        if (dt.isValid() && dt.date() == data && dt.time() == tempo)
            return dt;
    }
    return QDateTime::fromString(texto, QString::fromLatin1(Dialeto::FormatoDataHora));
}

} // namespace

Registros::Registros(ErroBanco erro)
    : m_erro(std::move(erro))
{ }

bool Registros::colunaDeData(const QSqlRecord &registro, int indice, Motor motor)
{
    return motor == Motor::SQLite && registro.field(indice).metaType().id() == QMetaType::QDateTime;
}

// A text of exactly the stored form in a column declared as a date is read
// back as a date.
QVariant Registros::valorLido(const QVariant &bruto, bool colunaDeData)
{
    if (colunaDeData && bruto.typeId() == QMetaType::QString) {
        const QDateTime dt = dataHoraArmazenada(bruto.toString());
        if (dt.isValid())
            return dt;
    }
    return bruto;
}

Registros Registros::ler(QSqlQuery &consulta, Motor motor, Campos *campos)
{
    Registros r;
    Campos proprios;
    Campos &c = campos ? *campos : proprios;
    if (!c.lidos) {
        const QSqlRecord registro = consulta.record();
        c = Campos {};
        for (int i = 0; i < registro.count(); ++i) {
            const QString nome = registro.fieldName(i);
            c.nomes << nome;
            c.indices.insert(nome, i);
            c.deData << colunaDeData(registro, i, motor);
        }
        c.lidos = true;
    }
    r.m_nomes = c.nomes;
    r.m_indices = c.indices;
    const qsizetype n = c.nomes.size();
    while (consulta.next()) {
        QList<QVariant> linha;
        linha.reserve(n);
        for (int i = 0; i < n; ++i)
            linha << valorLido(consulta.value(i), c.deData.at(i));
        r.m_linhas << std::move(linha);
    }
    if (consulta.lastError().type() != QSqlError::NoError) {
        const PassoSQLite passo = PassoDe(consulta);
        return Registros(
            ErroBanco::de(consulta.lastError(), motor, motor == Motor::SQLite ? &passo : nullptr));
    }
    return r;
}

bool Registros::proximo()
{
    if (m_atual < m_linhas.size())
        ++m_atual;
    return !eof();
}

namespace {

// A short row's fields are compared in place, the last of a name first (as
// the index by name keeps it): no lower-case copy of the names or of the
// name asked for, which cost more than the read of the row.
constexpr qsizetype PoucosCampos = 16;

char16_t minusculaAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether two names of the same length are equal whatever their case:
// letter by letter while both are ASCII (the fields' names, as a rule),
// the rest as Qt compares it.
bool iguaisSemCaixa(QStringView a, QLatin1String b)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = static_cast<unsigned char>(b[i].toLatin1());
        if (x >= 0x80 || y >= 0x80)
            return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
        if (x != y && minusculaAscii(x) != minusculaAscii(y))
            return false;
    }
    return true;
}

bool iguaisSemCaixa(QStringView a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Two names of the same length, character for character (Qt's general
// comparison, out of line, costs more than the few characters of a name).
bool mesmosCaracteres(const QString &a, QLatin1String b)
{
    const QChar *u = a.constData();
    const char *c = b.data();
    for (qsizetype i = 0; i < b.size(); ++i)
        if (u[i].unicode() != uchar(c[i]))
            return false;
    return true;
}

bool mesmosCaracteres(const QString &a, const QString &b)
{
    return a == b;
}

template<typename Nome> int campoEntrePoucos(const QStringList &nomes, const Nome &nome)
{
    // The same name has the same length: others are passed over at once.
    for (qsizetype i = nomes.size() - 1; i >= 0; --i)
        if (nomes.at(i).size() == nome.size() && mesmosCaracteres(nomes.at(i), nome))
            return int(i);
    // A Latin-1 name folds letter for letter into one of the same length:
    // names of another length are passed over without a comparison (the
    // server gives them in lower case, the callers ask in capitals).
    constexpr bool latin1 = std::is_same_v<Nome, QLatin1String>;
    for (qsizetype i = nomes.size() - 1; i >= 0; --i)
        if ((!latin1 || nomes.at(i).size() == nome.size()) && iguaisSemCaixa(nomes.at(i), nome))
            return int(i);
    return -1;
}

} // namespace

int Registros::indiceCampo(QLatin1String nome) const
{
    if (m_nomes.size() <= PoucosCampos)
        return campoEntrePoucos(m_nomes, nome);
    return indiceCampo(QString(nome));
}

int Registros::indiceCampo(const QString &nome) const
{
    if (m_nomes.size() <= PoucosCampos)
        return campoEntrePoucos(m_nomes, nome);
    if (const auto exato = m_indices.constFind(nome); exato != m_indices.constEnd())
        return *exato;
    if (m_minusculos.isEmpty()) {
        for (qsizetype i = 0; i < m_nomes.size(); ++i)
            m_minusculos.insert(m_nomes.at(i).toLower(), int(i));
    }
    return m_minusculos.value(nome.toLower(), -1);
}

QVariant Registros::valor(int indice) const
{
    if (eof() || indice < 0 || indice >= m_nomes.size())
        return {};
    return m_linhas.at(m_atual).at(indice);
}

QVariant Registros::valor(const QString &campo) const
{
    return valor(indiceCampo(campo));
}

bool Registros::nulo(const QString &campo) const
{
    return valor(campo).isNull();
}

QString Registros::texto(const QString &campo) const
{
    return valor(campo).toString();
}

qint64 Registros::inteiro(const QString &campo) const
{
    return valor(campo).toLongLong();
}

double Registros::real(const QString &campo) const
{
    return valor(campo).toDouble();
}

bool Registros::booleano(const QString &campo) const
{
    return booleanoDe(valor(campo));
}

bool Registros::booleanoDe(const QVariant &v)
{
    // The kinds the engines give a yes/no in, read without the general
    // conversion (the same answer: any number but 0 is yes).
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(v.constData()) != 0;
    case QMetaType::Int:
        return *static_cast<const int *>(v.constData()) != 0;
    case QMetaType::Bool:
        return *static_cast<const bool *>(v.constData());
    default:
        break;
    }
    if (v.typeId() == QMetaType::QString) {
        // A yes/no kept in a text column ("0", "1", "True", "False").
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toLongLong() != 0;
    }
    return v.toBool();
}

bool Registros::partesArmazenadas(QStringView t, Figuras &f)
{
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':'
        || t[16] != u':')
        return false;
    const int a = digitos(t, 0, 4), m = digitos(t, 5, 2), d = digitos(t, 8, 2);
    const int h = digitos(t, 11, 2), n = digitos(t, 14, 2), s = digitos(t, 17, 2);
    if (a < 0 || m < 0 || d < 0 || h < 0 || n < 0 || s < 0 || !QDate::isValid(a, m, d)
        || !QTime::isValid(h, n, s))
        return false;
    f = Figuras { a, m, d, h, n, s };
    return true;
}

bool Registros::partesArmazenadas(QStringView t, QDate &dia, QTime &hora)
{
    Figuras f;
    if (!partesArmazenadas(t, f))
        return false;
    dia = QDate(f.ano, f.mes, f.dia);
    hora = QTime(f.hora, f.minuto, f.segundo);
    return true;
}

QDateTime Registros::dataHoraDe(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return dataHoraArmazenada(v.toString());
    return v.toDateTime();
}

QDateTime Registros::dataHora(const QString &campo) const
{
    return dataHoraDe(valor(campo));
}

QByteArray Registros::bytes(const QString &campo) const
{
    return valor(campo).toByteArray();
}

} // namespace platform::database
