/*
 * Fills the table through the loader and stops at the first entry point it cannot find.
 */
#include "platform/render/gl/gl_api.h"

namespace hp::gl {

bool Api::load(Loader loader, std::string* missing) {
// `#Name` makes the text to ask for: GetString is looked up as "glGetString".
#define HP_GL_LOAD(UPPER, Name)                                      \
    Name = reinterpret_cast<PFNGL##UPPER##PROC>(loader("gl" #Name)); \
    if (Name == nullptr) {                                           \
        if (missing) *missing = "gl" #Name;                          \
        return false;                                                \
    }
    HP_GL_FUNCTIONS(HP_GL_LOAD)
#undef HP_GL_LOAD
    return true;
}

}  // namespace hp::gl
