#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// A program's string table: texts by number, every language at its own
// offset. Kept as a UTF-8 file compiled into the program, one text a line:
//   <number><TAB>"<text>"
// Inside the quotes, \n is a line feed, \r a carriage return, \t a tab, \" a
// quote and \\ a backslash; blanks are kept as they are, so texts padded for
// a terminal display keep their width. Lines starting with # are comments.
class TabelaTextos
{
public:
    // From a file or a Qt resource (":/..."); nullopt with the reason when it
    // cannot be read or a line is not well formed.
    static std::optional<TabelaTextos> Carregar(const QString &arquivo, QString *erro);
    static std::optional<TabelaTextos> Ler(const QByteArray &conteudo, QString *erro);
    // A program's own table, carried as a resource: read at the first call and
    // kept for the run. Null with the reason when it cannot be read, a build
    // fault, since the program cannot run without its texts.
    static std::shared_ptr<const TabelaTextos> DoRecurso(const QString &recurso, QString *erro);

    std::optional<QString> Texto(qint32 id) const;
    bool Contem(qint32 id) const { return m_textos.contains(id); }
    // In ascending order.
    QList<qint32> Ids() const;
    qsizetype Tamanho() const { return m_textos.size(); }

    // The line that holds a text, for writing a table.
    static QString Linha(qint32 id, const QString &texto);

private:
    QHash<qint32, QString> m_textos;
};
