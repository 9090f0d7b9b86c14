// Anchors the library that carries the compiled-in pictures (":/builtin/...").
namespace merrowin {
int builtinPicturesAnchor = 0;
}
