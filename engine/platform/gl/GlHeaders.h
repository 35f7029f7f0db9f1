#pragma once
// OpenGL with the entry points past 1.1 declared; the system library exports them.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
