// Texture objects: one upload per texture, filtering from a texture-quality level.
#include "gfx/texture.h"

#include <GL/glu.h>

// Quality 2 without mipmap falls through to plain linear, as does any level other than 0 and 2.
// OpenGL has no mipmapping filter for magnification.
TextureFilter textureFilter(int quality, bool mipmap) {
    if (quality == 0) return {GL_NEAREST, GL_NEAREST, false};
    // A mipmapping filter only goes with a full chain, so the texture is always complete.
    if (quality == 2 && mipmap) return {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true};
    return {GL_LINEAR, GL_LINEAR, false};
}

Texture* Texture::upload(TextureImage* image, bool mipmap, int quality) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    const TextureFilter filter = textureFilter(quality, mipmap);
    // Set explicitly because OpenGL's default minifying filter expects mipmaps, and a texture with
    // one level would be incomplete under it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (filter.buildMipmaps)
        gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(image->format), image->width, image->height, image->format,
                          GL_UNSIGNED_BYTE, image->pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(image->format), image->width, image->height, 0, image->format,
                     GL_UNSIGNED_BYTE, image->pixels);
    // OpenGL has copied the pixels once the upload call returns; the caller's image pointer
    // dangles from here on.
    delete[] image->pixels;
    delete image;
    return this;
}

void Texture::bind() const { glBindTexture(GL_TEXTURE_2D, id); }

// Needs the GL context still current; glDeleteTextures ignores an id of 0, which a texture never
// uploaded has.
Texture::~Texture() { glDeleteTextures(1, &id); }
