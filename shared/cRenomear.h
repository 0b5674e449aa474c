#pragma once

#include <QString>

// One pair of the word renaming: a word of the program's texts and the
// installation's own word for it.
class cRenomear
{
public:
    cRenomear() = default;
    cRenomear(QString de, QString para)
        : m_de(std::move(de))
        , m_para(std::move(para))
    { }

    const QString &De() const { return m_de; }
    void setDe(const QString &de) { m_de = de; }
    const QString &Para() const { return m_para; }
    void setPara(const QString &para) { m_para = para; }

private:
    QString m_de;
    QString m_para;
};
