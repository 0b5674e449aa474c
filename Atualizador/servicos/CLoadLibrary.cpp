#include "CLoadLibrary.h"

#include <QFile>

#include <dlfcn.h>
#include <utility>

bool CLoadLibrary::sondar(const QString &nome, const QString *funcao)
{
    const QString local = funcao ? QStringLiteral("CLoadLibrary::LocalizarFuncaoDentroDLL")
                                 : QStringLiteral("CLoadLibrary::LocalizarDLL");
    if (nome.isEmpty()) {
        m_erro.SetarErro2(
            CErro::ErroInterno, CErro::Descrever(QStringLiteral("No library named"), local));
        return false;
    }
    ::dlerror();
    void *biblioteca = ::dlopen(QFile::encodeName(nome).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!biblioteca) {
        m_erro.SetarErro2(
            CErro::ErroInterno, CErro::Descrever(QString::fromLocal8Bit(::dlerror()), local));
        return false;
    }
    bool achou = true;
    QString falha;
    if (funcao) {
        ::dlerror();
        void *endereco = ::dlsym(biblioteca, funcao->toLatin1().constData());
        if (const char *erro = ::dlerror(); erro || !endereco) {
            achou = false;
            falha
                = erro ? QString::fromLocal8Bit(erro) : *funcao + QStringLiteral(": not exported");
        }
    }
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        if (::dlclose(biblioteca) == 0)
            break;
    }
    if (achou)
        m_erro.SetarErro();
    else
        m_erro.SetarErro2(CErro::ErroInterno, CErro::Descrever(falha, local));
    return achou;
}

bool CLoadLibrary::LocalizarDLL(const QString &NomeDLL)
{
    return sondar(NomeDLL, nullptr);
}

bool CLoadLibrary::LocalizarFuncaoDentroDLL(const QString &NomeDLL, const QString &NomeFuncao)
{
    return sondar(NomeDLL, &NomeFuncao);
}

CErro CLoadLibrary::GetLastError()
{
    return std::exchange(m_erro, CErro());
}
