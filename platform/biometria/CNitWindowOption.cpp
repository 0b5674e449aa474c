/*
 * Keeps the settings of a capture window and translates them into the record the library reads.
 * The indexed settings share one bounds check. RegistroJanelaCaptura takes a snapshot: later
 * changes to the options do not reach a record already built, and the record's pointers hold only
 * while that object exists.
 */
#include "CNitWindowOption.h"

#include "AnsiCodePage.h"

#include <stdexcept>

namespace platform::biometria {

namespace {

template<typename T, std::size_t N> T &item(std::array<T, N> &lista, quint8 indice)
{
    // The index is unsigned, so one comparison is enough: for the three colours, 0 to 2 pass and 3
    // throws.
    if (indice >= N)
        throw std::out_of_range("capture window option index out of range");
    return lista[indice];
}

template<typename T, std::size_t N> const T &item(const std::array<T, N> &lista, quint8 indice)
{
    // The cast only reuses the check above; the element goes back as const, so nothing is written
    // through it.
    return item(const_cast<std::array<T, N> &>(lista), indice);
}

constexpr uint32_t kTipoCallbackCaptura = 0;
constexpr uint32_t kTipoCallbackFim = 1;

} // namespace

quint8 CNitWindowOption::FPForeColor(quint8 indice) const
{
    return item(m_fore, indice);
}

void CNitWindowOption::SetFPForeColor(quint8 indice, quint8 valor)
{
    item(m_fore, indice) = valor;
}

quint8 CNitWindowOption::FPBackColor(quint8 indice) const
{
    return item(m_back, indice);
}

void CNitWindowOption::SetFPBackColor(quint8 indice, quint8 valor)
{
    item(m_back, indice) = valor;
}

bool CNitWindowOption::DisableFingerForEnroll(quint8 indice) const
{
    return item(m_dedosDesabilitados, indice);
}

void CNitWindowOption::SetDisableFingerForEnroll(quint8 indice, bool valor)
{
    item(m_dedosDesabilitados, indice) = valor;
}

// The converted texts are members rather than temporaries because the record stores their
// addresses; they must not be changed after this constructor.
RegistroJanelaCaptura::RegistroJanelaCaptura(const CNitWindowOption &opcao)
    : legenda(AnsiCodePage::fromUnicode(opcao.CaptionMsg()))
    , cancelar(AnsiCodePage::fromUnicode(opcao.CancelMsg()))
{
    for (quint8 i = 0; i < 3; ++i) {
        exibicao.ForeColor[i] = opcao.FPForeColor(i);
        exibicao.BackColor[i] = opcao.FPBackColor(i);
    }
    // The library's field is a number, so each flag is written as 1 or 0.
    for (quint8 i = 0; i < 10; ++i)
        exibicao.DisableFingerForEnroll[i] = opcao.DisableFingerForEnroll(i) ? 1 : 0;
    registro.Length = sizeof(NBioAPI_WINDOW_OPTION);
    registro.WindowStyle = static_cast<uint32_t>(opcao.WindowStyle());
    registro.ParentWnd = opcao.ParentWnd();
    registro.FingerWnd = opcao.FingerWnd();
    registro.CaptureCallbackType = kTipoCallbackCaptura;
    registro.CaptureCallback = reinterpret_cast<void *>(opcao.CaptureCallbackPtr());
    registro.FinishCallbackType = kTipoCallbackFim;
    registro.FinishCallback = reinterpret_cast<void *>(opcao.FinishCallbackPtr());
    // QByteArray::constData is NUL-ended, also when empty.
    registro.CaptionMsg = legenda.constData();
    registro.CancelMsg = cancelar.constData();
    registro.FingerDisplay = &exibicao;
}

} // namespace platform::biometria
