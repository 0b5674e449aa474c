/*
 * Reads default photos from the database and keeps the displayed ones in a small array ordered
 * from oldest to newest. LerFoto is independent of the places; its result is meant for Incluir,
 * while Tique ages what is shown. Incluir and Tique both call compactar after emptying a place,
 * because the search for a free place relies on there being no gaps.
 */
#include "console/FotosExibidas.h"

#include <Conexao.h>

platform::database::ErroBanco FotosExibidas::LerFoto(platform::database::Conexao &conexao,
    qint32 tipoPessoa, qint32 codPessoa, std::optional<FotoPessoa> &foto)
{
    // Cleared first, so no earlier photo survives an error. No error together with an empty foto
    // means there is nothing to show.
    foto.reset();
    QString sql;
    if (tipoPessoa == 0)
        sql = QStringLiteral("SELECT Nome, Num_Cartao, Foto FROM Funcionarios, Fotos, Cartoes "
                             "WHERE Funcionarios.COD_PESSOA = ? "
                             "AND Funcionarios.COD_PESSOA = Fotos.COD_PESSOA "
                             "AND Cartoes.COD_PESSOA = Fotos.COD_PESSOA AND Fotos.Padrao = ?");
    else if (tipoPessoa == 1)
        sql = QStringLiteral("SELECT Visitantes.Nome, Cartoes.NUM_CARTAO, Fotos.Foto "
                             "FROM Fotos, Visitantes INNER JOIN Cartoes "
                             "ON Visitantes.COD_PESSOA = Cartoes.COD_PESSOA "
                             "WHERE Visitantes.COD_PESSOA = ? "
                             "AND Visitantes.COD_PESSOA = Fotos.COD_PESSOA AND Fotos.Padrao = ?");
    else
        return {};
    platform::database::Registros r = conexao.consultar(sql, { codPessoa, true });
    if (!r.ok())
        return r.erro();
    // Only the first row is used. A person with several cards yields several rows, and without an
    // ORDER BY the card taken is not defined.
    if (r.eof() || r.nulo(QStringLiteral("Foto")))
        return {};
    foto = FotoPessoa { r.texto(QStringLiteral("Nome")), r.texto(QStringLiteral("Num_Cartao")),
        r.bytes(QStringLiteral("Foto")) };
    return {};
}

std::optional<int> FotosExibidas::Incluir(const FotoPessoa &foto, const QString &nomeZarvo)
{
    int lugar = 0;
    // With no gaps, the first free index is also the number of photos shown, and the newest sits
    // just before it.
    while (lugar < kLugares && m_lugares[size_t(lugar)].Ocupado)
        ++lugar;
    if (lugar == kLugares) {
        // All taken: the oldest leaves and the new one comes last, even when
        // it is the same card as the newest.
        m_lugares[0] = FotoExibida();
        compactar();
        lugar = kLugares - 1;
    } else if (lugar > 0 && m_lugares[size_t(lugar - 1)].Cartao == foto.cartao) {
        return std::nullopt;
    }
    m_lugares[size_t(lugar)]
        = FotoExibida { true, foto.nome, foto.cartao, nomeZarvo, 0, foto.foto };
    return lugar;
}

bool FotosExibidas::Tique()
{
    bool saiu = false;
    for (FotoExibida &f : m_lugares) {
        if (!f.Ocupado)
            continue;
        // Counted before the test: ticks 1 to 5 keep the photo, and the sixth makes 6 > 5 and
        // removes it.
        if (++f.Segundos > kSegundos) {
            f = FotoExibida();
            saiu = true;
        }
    }
    if (saiu)
        compactar();
    return saiu;
}

void FotosExibidas::Limpar()
{
    m_lugares.fill(FotoExibida());
}

void FotosExibidas::compactar()
{
    std::array<FotoExibida, kLugares> antes = std::move(m_lugares);
    // Moving leaves the Ocupado flags set in the source, so without this fill the places behind
    // the last photo would still look taken.
    m_lugares.fill(FotoExibida());
    size_t destino = 0;
    for (FotoExibida &f : antes) {
        if (f.Ocupado)
            m_lugares[destino++] = std::move(f);
    }
}
