#pragma once

#include <Conexao.h>
#include <ErroBanco.h>

#include <QByteArray>
#include <QList>
#include <QString>

// What one LM enrolment leaves in the database, in one transaction: the
// card holder's stored row (UsuariosBioSagem, the templates as 512
// hexadecimal digits, which the enrolment window's store step turns into
// the board's 256 bytes), a per-terminal row and a send row for each chosen
// LM terminal. A card without a holder gets the send rows only: the window
// asked the operator to send it to the terminals alone.
class GravacaoLM
{
public:
    struct Resultado
    {
        platform::database::ErroBanco erro;
        // The stored row's Codigo; 0 without a holder.
        qint64 codigo = 0;
        // The chosen terminals that are LM terminals, which got their rows.
        QList<qint32> terminais;
        int linhasEnfileiradas = 0;
    };

    explicit GravacaoLM(platform::database::Conexao &conexao)
        : m_conexao(conexao)
    { }

    // cartao: the card's CodigoDeBarras as the window has it; template1 and
    // template2: the 256 bytes of each finger.
    [[nodiscard]] Resultado Gravar(const QString &cartao, const QByteArray &template1,
        const QByteArray &template2, const QList<qint32> &terminais);

private:
    platform::database::Conexao &m_conexao;
};
