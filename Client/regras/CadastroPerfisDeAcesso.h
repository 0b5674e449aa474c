#pragma once

#include "CadastroPorDescricao.h"
#include "DescricaoCadastro.h"
#include "ModeloGradeFilhos.h"

#include <optional>

class IContextoCadastro;

// What the item editor holds: the location and the time-zone entry chosen
// (none: nothing chosen; the zone's -1 is the person's own time zone), their
// texts, and the entries: not controlled, or at most the number typed.
struct ItemPerfil
{
    std::optional<qint32> codLocal;
    QString local;
    std::optional<qint32> codZona;
    QString zona;
    bool controlado = false;
    QString entradas;
};

// The access-profile register without widgets: the profile's row and its
// items (a grid with an insertion row), written inside the profile's save.
// An operator other than the administrator grants, changes and removes only
// items whose location and time zone he may release himself, and deletes
// only a profile all of whose items he could. Messages go through the
// program's box.
class CadastroPerfisDeAcesso : public CadastroPorDescricao
{
public:
    static constexpr qint32 ZonaDaPessoa = -1;

    CadastroPerfisDeAcesso(IContextoCadastro &contexto, CVelBarCadastro &bar);

    static DescricaoCadastro Descricao(IContextoCadastro &contexto);

    // Local, Zona, Entradas ("X": not controlled), then COD_LOCAL and COD_ZT
    // (-1: the person's own), hidden; NumEntradas holds the number or Null.
    ModeloGradeFilhos &Itens() { return m_itens; }

    // The editor's OK for a row (the insertion row adds an item): 0, or the
    // text refusing it (1815 to 1819; 7801 when the rights could not be
    // read).
    qint32 ConfirmarItem(int linha, const ItemPerfil &item);
    // Whether the editor may open on a row: 0, 1812 or 1813.
    qint32 PodeEditarItem(int linha);
    // Removes a row the operator may release: 0, or 1814.
    qint32 ExcluirItem(int linha);

    // IJanelaCadastro.
    void Read() override;
    void Clear() override;
    [[nodiscard]] platform::database::ErroBanco GravarDependentes(
        ContextoGravacao &contexto) override;
    void BeforeDelete(const QVariantMap &linha, bool &cancelar) override;
    void OnDeleteError(const ErroCadastro &erro, bool &tratado) override;

private:
    enum class Direito { Pode, SemLocal, SemZona, Falha };
    // The operator's right over a location and a time zone.
    Direito direito(qint32 codLocal, qint32 codZona);
    Direito direitoLinha(int linha);

    ModeloGradeFilhos m_itens;
};
