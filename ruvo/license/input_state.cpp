#include "input_state.h"

#include <errno.h>

InputState inputStateAfter(int error) {
  switch (error) {
    case ENOENT:   // no entry, or a link that leads nowhere
    case ENOTDIR:  // a component of the path is no directory
    case EACCES:   // no permission to read it or to reach it
    case EPERM:
    case ELOOP:  // a looping link, or a link where none is followed
    case ENXIO:  // a socket, or a device without its driver
    case ENODEV:
      return InputState::absent;
    default:
      return InputState::failed;
  }
}
