// reports/tvl_xlsxwriter_rt.cpp: loading libxlsxwriter at run time.
#include "reports/tvl_xlsxwriter_rt.h"

#include <dlfcn.h>

#include <mutex>

namespace tvl::reports {

namespace {

struct Loaded {
    LxwApi api;
    QString error;
    bool ok = false;
};

Loaded load()
{
    Loaded l;
    void* h = nullptr;
    for (const char* name : {TVL_XLSXWRITER_SONAME, TVL_XLSXWRITER_PATH}) {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers refuse RTLD_DEEPBIND; a link-map namespace of its own gives the same
        // separation from QuaZip's minizip.
        h = dlmopen(LM_ID_NEWLM, name, RTLD_NOW | RTLD_LOCAL);
#else
        h = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
#endif
        if (h) break;
    }
    if (!h) {
        l.error = QStringLiteral("libxlsxwriter cannot be loaded: ") + QString::fromLocal8Bit(dlerror());
        return l;
    }
#define TVL_LXW_LOAD(f)                                          \
    l.api.f = reinterpret_cast<decltype(l.api.f)>(dlsym(h, #f)); \
    if (!l.api.f) {                                              \
        l.error = QStringLiteral("libxlsxwriter lacks " #f);     \
        return l;                                                \
    }
    TVL_LXW_FUNCTIONS(TVL_LXW_LOAD)
#undef TVL_LXW_LOAD
    l.ok = true;
    return l;
}

}  // namespace

const LxwApi* xlsxWriterApi(QString* error)
{
    static const Loaded loaded = load();  // the library stays loaded for the whole run
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace tvl::reports
