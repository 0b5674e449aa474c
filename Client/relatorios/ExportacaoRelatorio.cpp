#include "ExportacaoRelatorio.h"

#include "AnsiCodePage.h"
#include "ConferenciaPlanilha.h"
#include "EscritaInteira.h"

#include <Dialeto.h>
#include <LeitorAdiante.h>
#include <LimiteArquivos.h>
#include <PastaTemporaria.h>
#include <VigiaLeitura.h>
#include <modInternacional.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <functional>
#include <memory>

using platform::database::Conexao;
using platform::database::Dialeto;
using platform::database::ErroBanco;
using platform::database::LeitorAdiante;
using platform::database::VigiaLeitura;
namespace PastaTemporaria = platform::database::PastaTemporaria;

namespace ExportacaoRelatorio {

namespace {

// The fields of the columns in the row, found once on the first row.
QList<int> indicesColunas(const LeitorAdiante &l, const QList<Coluna> &colunas, QString &erro)
{
    QList<int> indices;
    for (const Coluna &c : colunas) {
        const int i = l.indiceCampo(c.campo);
        if (i < 0)
            erro = QStringLiteral("field %1 missing from the rows").arg(c.campo);
        indices << i;
    }
    return indices;
}

QByteArray linhaCsv(const QStringList &campos, bool *perdeu = nullptr)
{
    QStringList citados;
    citados.reserve(campos.size());
    for (const QString &c : campos)
        citados << CampoCsv(c);
    return platform::AnsiCodePage::fromUnicode(citados.join(u';'), perdeu) + "\r\n";
}

// Buffered writes: the file takes the rows in blocks.
constexpr qsizetype BlocoCsv = 1 << 16;

struct FechaPlanilha
{
    void operator()(lxw_workbook *w) const
    {
        if (w)
            (void)workbook_close(w);
    }
};

// Reads the rows forward: at the first row the columns' fields are found
// and abrir makes the file; then each row goes to escrever as its texts.
// The failure's reason, or empty; no row is a failure.
QString percorrerLinhas(Conexao &conexao, const Definicao &definicao, Resultado &r,
    const std::function<QString()> &abrir,
    const std::function<QString(const QStringList &)> &escrever)
{
    QList<int> indices;
    QString erro;
    QStringList textos;
    const ErroBanco banco = conexao.percorrer(
        definicao.consulta.sql, definicao.consulta.valores, [&](const LeitorAdiante &l) {
            if (r.linhas == 0) {
                indices = indicesColunas(l, definicao.colunas, erro);
                if (erro.isEmpty())
                    erro = abrir();
                if (!erro.isEmpty())
                    return false;
            }
            // The rows come at once once the first is there: the stop is
            // asked between them too.
            if (!VigiaLeitura::continuar()) {
                r.parado = true;
                return false;
            }
            textos.clear();
            for (qsizetype i = 0; i < indices.size(); ++i)
                textos << TextoValor(l.valor(indices.at(i)), definicao.colunas.at(i).data);
            ++r.linhas;
            erro = escrever(textos);
            return erro.isEmpty();
        });
    if (r.parado || (!banco.ok() && !VigiaLeitura::continuar())) {
        r.parado = true;
        return VigiaLeitura::erroParada().mensagem;
    }
    if (!banco.ok())
        return banco.mensagem;
    if (erro.isEmpty() && r.linhas == 0) {
        r.semLinhas = true;
        return QStringLiteral("no rows");
    }
    return erro;
}

// A sheet has 1,048,576 rows; the first is the header's.
constexpr qint64 kLinhasPlanilha = 1048575;

qint64 &maximoLinhasPlanilha()
{
    static qint64 maximo = kLinhasPlanilha;
    return maximo;
}

// The rows the report's query gives, counted by the database before a
// workbook is begun: the library refuses the row past the sheet's last only
// once every row before it has been written.
platform::database::ResultadoBanco<qint64> contarLinhas(
    Conexao &conexao, const ConsultaLinhas &consulta)
{
    // On the reading session, as the rows themselves are read: the count
    // costs as much as the list, longer than the station's limit of one
    // statement may allow.
    qint64 n = 0;
    const platform::database::ErroBanco erro = conexao.percorrer(
        QStringLiteral("SELECT COUNT(*) AS n FROM (%1) linhas").arg(consulta.sql), consulta.valores,
        [&n](const platform::database::LeitorAdiante &linha) {
            n = linha.valor(0).toLongLong();
            return false;
        });
    if (!erro.ok())
        return erro;
    return n;
}

// The file named before the system's reason of a write it refused, and the
// file-size limit when the file reached it.
QString erroArquivo(const QString &arquivo, const QString &motivo, qint64 tamanho)
{
    const QString limite = platform::LimiteAlcancado(tamanho);
    return limite.isEmpty()
        ? QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(arquivo), motivo)
        : QStringLiteral("%1: %2 (%3)").arg(QDir::toNativeSeparators(arquivo), motivo, limite);
}

QString erroXlsx(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// The closed workbook read back through its open file: empty when it is
// whole, else why not, with the place that could not take it: the
// temporary folder (a part cut there), the chosen file's folder (the
// archive cut), or the file-size limit when a file reached it.
QString conferir(const QString &destino, const QByteArray &porDescritor, const QString &pastaPartes,
    const ConferenciaPlanilha::Escrito &escrito, lxw_error fechamento)
{
    QFile lido(QFile::decodeName(porDescritor));
    if (!lido.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 could not be read back: %2")
            .arg(QDir::toNativeSeparators(destino), lido.errorString());
    ConferenciaPlanilha::Veredito v = ConferenciaPlanilha::Conferir(lido, escrito);
    if (fechamento == LXW_ERROR_CREATING_TMPFILE)
        v.parteCortada = true;
    if (fechamento != LXW_NO_ERROR)
        v.falha = v.falha.isEmpty() ? erroXlsx(fechamento)
                                    : erroXlsx(fechamento) + QStringLiteral("; ") + v.falha;
    if (v.falha.isEmpty())
        return {};
    QString onde;
    if (v.parteCortada) {
        const QString limite = platform::LimiteAlcancado(v.maiorParte);
        onde = limite.isEmpty()
            ? QStringLiteral("the temporary folder %1 could not hold the workbook's parts")
                  .arg(PastaTemporaria::ComEspaco(pastaPartes))
            : QStringLiteral("%1 stopped the workbook's parts in the temporary folder %2")
                  .arg(limite, QDir::toNativeSeparators(pastaPartes));
    } else {
        const QString limite = platform::LimiteAlcancado(lido.size());
        onde = limite.isEmpty()
            ? QStringLiteral("its folder %1 could not hold it")
                  .arg(PastaTemporaria::ComEspaco(QFileInfo(destino).absolutePath()))
            : QStringLiteral("%1 stopped it").arg(limite);
    }
    return QStringLiteral("%1 was not written whole: %2 (%3)")
        .arg(QDir::toNativeSeparators(destino), onde, v.falha);
}

} // namespace

QString NomeCsv(const QString &caminho)
{
    const qsizetype barra = caminho.lastIndexOf(u'/');
    const QString pasta = caminho.left(barra + 1);
    const QString nome = caminho.mid(barra + 1);
    const QStringList partes = nome.split(u'.');
    const QString csv = QStringLiteral(".csv");
    if (partes.size() == 1)
        return pasta + nome + csv;
    if (partes.size() == 3 && partes.at(1).toLower() == u"csv")
        return caminho;
    return pasta + partes.first() + csv;
}

QString NomePlanilha(const QString &caminho)
{
    const qsizetype barra = caminho.lastIndexOf(u'/');
    if (caminho.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) && caminho.size() - barra > 4)
        return caminho + u'x';
    return caminho;
}

Formato FormatoDoNome(const QString &caminho, qint32 filtro)
{
    const QString nome = caminho.mid(caminho.lastIndexOf(u'/') + 1);
    if (nome.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return Formato::Csv;
    if (nome.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
        || nome.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return Formato::Planilha;
    return filtro == 1 ? Formato::Planilha : Formato::Csv;
}

QString CampoCsv(const QString &texto)
{
    static const QString formula = QStringLiteral("=+-@\t\r");
    if (!texto.isEmpty() && formula.contains(texto.front())) {
        QString citado = texto;
        citado.replace(u'"', QStringLiteral("\"\""));
        return QStringLiteral("\"'") + citado + u'"';
    }
    static const QString especiais = QStringLiteral(";\"\r\n");
    for (QChar c : texto) {
        if (especiais.contains(c)) {
            QString citado = texto;
            citado.replace(u'"', QStringLiteral("\"\""));
            return u'"' + citado + u'"';
        }
    }
    return texto;
}

qint64 MaximoLinhasPlanilha()
{
    return maximoLinhasPlanilha();
}

void LimitarLinhasPlanilha(qint64 linhas)
{
    maximoLinhasPlanilha() = linhas > 0 ? linhas : kLinhasPlanilha;
}

QString MensagemLinhasDemais(const Resultado &resultado)
{
    const QLocale local;
    return modInternacional::CarregarTextoParametros(13808,
        { QStringLiteral("|1"), local.toString(resultado.linhasDemais), QStringLiteral("|2"),
            local.toString(MaximoLinhasPlanilha()) });
}

QString MensagemPerda(const Resultado &resultado)
{
    QStringList numeros;
    for (const qint64 n : resultado.primeirasComPerda)
        numeros << QString::number(n);
    QString linhas = numeros.join(QStringLiteral(", "));
    if (resultado.linhasComPerda > resultado.primeirasComPerda.size())
        linhas += QStringLiteral(", ...");
    return modInternacional::CarregarTextoParametros(13795,
        { QStringLiteral("|1"), QString::number(resultado.linhasComPerda), QStringLiteral("|2"),
            linhas });
}

QString TextoValor(const QVariant &valor, bool data)
{
    if (valor.isNull())
        return {};
    if (!data)
        return valor.toString();
    QDateTime momento = valor.toDateTime();
    if (valor.typeId() == QMetaType::QString) {
        // SQLite hands dates back as the text it keeps them in.
        momento = QDateTime::fromString(valor.toString(), QLatin1String(Dialeto::FormatoDataHora));
        if (!momento.isValid())
            momento = QDateTime::fromString(valor.toString(), Qt::ISODate);
    }
    return momento.isValid() ? momento.toString(QStringLiteral("MM/dd/yyyy HH:mm"))
                             : valor.toString();
}

Resultado ExportarCSV(Conexao &conexao, const Definicao &definicao, const QString &caminho)
{
    Resultado r;
    r.arquivo = NomeCsv(caminho);
    // Written beside the file and put in its place at the end.
    QSaveFile arquivo(r.arquivo);
    QByteArray bloco;
    // Whole, or with the system's reason: a write cut short (a file-size
    // limit, a full disk) is not taken for done.
    const auto escrever = [&]() {
        const QString falha
            = platform::EscritaInteira::escreverTudo(arquivo, bloco.constData(), bloco.size());
        bloco.clear();
        return falha.isEmpty() ? falha : erroArquivo(r.arquivo, falha, arquivo.size());
    };
    QString erro = percorrerLinhas(
        conexao, definicao, r,
        [&] {
            if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return erroArquivo(r.arquivo, arquivo.errorString(), 0);
            QStringList cabecalho;
            for (const Coluna &c : definicao.colunas)
                cabecalho << c.cabecalhoCsv;
            bloco = linhaCsv(cabecalho);
            return QString();
        },
        [&](const QStringList &campos) {
            bool perdeu = false;
            bloco += linhaCsv(campos, &perdeu);
            if (perdeu) {
                ++r.linhasComPerda;
                // Named as the file and a spreadsheet number it, the
                // header being the first.
                if (r.primeirasComPerda.size() < Resultado::MaximoListado)
                    r.primeirasComPerda << r.linhas + 1;
            }
            return bloco.size() < BlocoCsv ? QString() : escrever();
        });
    if (erro.isEmpty())
        erro = escrever();
    if (erro.isEmpty() && !arquivo.commit())
        erro = erroArquivo(r.arquivo, arquivo.errorString(), 0);
    if (!erro.isEmpty()) {
        arquivo.cancelWriting();
        r.erro = erro;
        return r;
    }
    r.ok = true;
    return r;
}

Resultado ExportarXLS(Conexao &conexao, const Definicao &definicao, const QString &caminho)
{
    Resultado r;
    r.arquivo = NomePlanilha(caminho);
    // The workbook library writes each part into a temporary file of its
    // own before the archive: in the programs' temporary folder, checked and
    // named as the report pages' is.
    const PastaTemporaria::Escolha temporaria = PastaTemporaria::DosProgramas();
    if (!temporaria.recusa.isEmpty()) {
        r.erro = temporaria.recusa;
        return r;
    }
    // A list longer than a sheet is refused before any file is made.
    const platform::database::ResultadoBanco<qint64> linhas
        = contarLinhas(conexao, definicao.consulta);
    if (!linhas.ok()) {
        r.erro = linhas.erro().mensagem;
        return r;
    }
    if (*linhas > MaximoLinhasPlanilha()) {
        r.linhasDemais = *linhas;
        r.erro = QStringLiteral("%1 rows, more than a sheet's %2")
                     .arg(*linhas)
                     .arg(MaximoLinhasPlanilha());
        return r;
    }
    const QByteArray pastaPartes = QFile::encodeName(temporaria.pasta);
    // The workbook is written beside the chosen file without a name, read
    // back, and named only once it is whole: whatever ends the program, no
    // partial workbook stays in the folder.
    QSaveFile arquivo(r.arquivo);
    QByteArray porDescritor;
    std::unique_ptr<lxw_workbook, FechaPlanilha> livro;
    lxw_worksheet *folha = nullptr;
    lxw_format *negrito = nullptr;
    int larguraUltima = 0;
    ConferenciaPlanilha::Escrito escrito;
    const auto celula
        = [&](lxw_row_t linha, lxw_col_t coluna, const QString &texto, lxw_format *formato) {
              if (texto.isEmpty())
                  return QString();
              if (coluna + 1 == lxw_col_t(definicao.colunas.size()))
                  larguraUltima = std::max(larguraUltima, int(texto.size()));
              const lxw_error e = worksheet_write_string(
                  folha, linha, coluna, texto.toUtf8().constData(), formato);
              if (e != LXW_NO_ERROR)
                  return erroXlsx(e);
              ++escrito.celulas;
              if (escrito.ultimaLinha != qint64(linha) + 1) {
                  ++escrito.linhas;
                  escrito.ultimaLinha = qint64(linha) + 1;
              }
              return QString();
          };
    const auto abrir = [&] {
        if (!arquivo.open(QIODevice::WriteOnly))
            return QStringLiteral("%1: %2").arg(
                QDir::toNativeSeparators(r.arquivo), arquivo.errorString());
        // The library opens the file by a name: the one the system gives
        // the open file.
        porDescritor = QByteArray("/proc/self/fd/") + QByteArray::number(arquivo.handle());
        // Rows go to the file as they are written: the memory stays the
        // same whatever the number of rows.
        lxw_workbook_options opcoes {};
        opcoes.constant_memory = LXW_TRUE;
        opcoes.tmpdir = const_cast<char *>(pastaPartes.constData());
        livro.reset(workbook_new_opt(porDescritor.constData(), &opcoes));
        const QByteArray planilha = definicao.planilha.toUtf8();
        folha = livro ? workbook_add_worksheet(livro.get(), planilha.constData()) : nullptr;
        // The sheet's rows go to a temporary file made here.
        if (!folha)
            return QStringLiteral("the workbook's sheet could not be made in the temporary folder "
                                  "%1")
                .arg(PastaTemporaria::ComEspaco(temporaria.pasta));
        negrito = workbook_add_format(livro.get());
        format_set_bold(negrito);
        QString erro;
        for (qsizetype c = 0; c < definicao.colunas.size() && erro.isEmpty(); ++c)
            erro = celula(0, lxw_col_t(c), definicao.colunas.at(c).cabecalhoPlanilha, negrito);
        return erro;
    };
    QString erro = percorrerLinhas(conexao, definicao, r, abrir, [&](const QStringList &textos) {
        QString e;
        for (qsizetype c = 0; c < textos.size() && e.isEmpty(); ++c)
            e = celula(lxw_row_t(r.linhas), lxw_col_t(c), textos.at(c), nullptr);
        return e;
    });
    if (erro.isEmpty()) {
        // The last column as wide as its longest text.
        const lxw_col_t ultima = lxw_col_t(definicao.colunas.size() - 1);
        (void)worksheet_set_column(folha, ultima, ultima, larguraUltima + 1, nullptr);
        const lxw_error e = workbook_close(livro.release());
        erro = conferir(r.arquivo, porDescritor, temporaria.pasta, escrito, e);
    }
    if (erro.isEmpty() && !arquivo.commit())
        erro = QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(r.arquivo), arquivo.errorString());
    if (!erro.isEmpty()) {
        livro.reset();
        arquivo.cancelWriting();
        r.erro = erro;
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace ExportacaoRelatorio
