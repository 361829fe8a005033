"""Finds a program's top-level window on the accessibility bus by its title."""
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def window_named(titles):
    """The first top-level window whose name is one of titles (a text or a list), or None."""
    if isinstance(titles, str):
        titles = [titles]
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for j in range(app.get_child_count()):
            frame = app.get_child_at_index(j)
            if frame is not None and frame.get_name() in titles:
                return frame
    return None
