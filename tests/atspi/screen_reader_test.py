#!/usr/bin/python3
"""A screen reader's view of the real program, over AT-SPI.

Starts a private X server, a session bus and the accessibility bus, then the program on an
emulated mouse kept in a file. Like a screen reader it walks the window's accessible tree, finds
each page's controls by their names in both languages, switches the language, picks a button's
function, a level's step and a light mode through the controls' own actions, presses Apply and
checks what reached the mouse's memory with kvr5507ctl.

Usage: screen_reader_test.py KVR5507 KVR5507CTL
Exit codes: 0 passed, 1 failed, 77 skipped (no pyatspi).
"""
import ctypes
import json
import importlib.util
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
DEADLINE = 20.0  # seconds for anything the program should do at once
READ_DEADLINE = 40.0  # the first read and a write of the emulated mouse take a few seconds


class Failure(Exception):
    pass


# Called while waiting: delivers the events the client has heard.
pump = None


def wait_for(what, check, deadline=DEADLINE):
    """Polls `check` until it gives something other than None/False, at most `deadline` s."""
    end = time.monotonic() + deadline
    while True:
        if pump:
            pump()
        result = check()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def read_line_from(fd, deadline, what):
    """The first line a child writes to the pipe `fd`, without blocking past the deadline."""
    import select

    end = time.monotonic() + deadline
    data = b""
    while b"\n" not in data:
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure("timed out waiting for " + what)
        chunk = os.read(fd, 256)
        if not chunk:
            raise Failure(what + ": the process ended without an answer")
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


class Session:
    """Xvfb, a session bus and the program; every process they leave behind is ended."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.processes = []
        self.tree = None
        # Orphans of the buses (the accessibility bus and its registry, started on demand) become
        # this process's children, so that they can be found and ended.
        PR_SET_CHILD_SUBREAPER = 36
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)

    def spawn(self, args, env=None, pass_fds=()):
        libc = ctypes.CDLL(None, use_errno=True)

        def end_with_the_test():
            # Should the test itself be killed, its processes end with it.
            PR_SET_PDEATHSIG = 1
            libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)

        try:
            p = subprocess.Popen(args, env=env, pass_fds=pass_fds, stdin=subprocess.DEVNULL,
                                 start_new_session=True, preexec_fn=end_with_the_test)
        except FileNotFoundError:
            raise Failure("%s is missing (scripts/install-deps.sh --tests installs it)" % args[0])
        self.processes.append(p)
        return p

    def start_x(self):
        # A display number of its own, far from the low ones the other tests' servers take one
        # after another: a server ending there while this one starts can take this one's socket
        # with it. A number in use makes Xvfb end at once, and the next one is tried.
        numbers = random.Random().sample(range(400, 4000), 20)
        for number in numbers:
            r, w = os.pipe()
            server = self.spawn(["Xvfb", ":%d" % number, "-displayfd", str(w), "-nolisten", "tcp",
                                 "-screen", "0", "1024x768x24"],
                                pass_fds=(w,))
            os.close(w)
            try:
                display = ":" + read_line_from(r, DEADLINE, "Xvfb's display number")
            except Failure:
                try:
                    server.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    raise Failure("Xvfb on :%d neither started nor ended" % number) from None
                continue
            finally:
                os.close(r)
            return display
        raise Failure("no free display among %s" % numbers)

    def start_bus(self):
        r, w = os.pipe()
        self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % w],
                   pass_fds=(w,))
        os.close(w)
        address = read_line_from(r, DEADLINE, "the session bus address")
        os.close(r)
        return address

    def end_all(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
        for p in self.processes:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        # What the buses started on demand and left behind.
        end = time.monotonic() + 5
        while True:
            children = orphans()
            if not children:
                return
            sig = signal.SIGTERM if time.monotonic() < end else signal.SIGKILL
            for pid in children:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                while os.waitpid(-1, os.WNOHANG)[0] > 0:
                    pass
            except ChildProcessError:
                pass
            time.sleep(0.05)


def orphans():
    me = os.getpid()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == me and fields[0] != "Z":
            found.append(int(entry))
        elif int(fields[1]) == me:
            try:
                os.waitpid(int(entry), os.WNOHANG)
            except ChildProcessError:
                pass
    return found


# --- The accessible tree ---------------------------------------------------------------------------


class Tree:
    def __init__(self, pyatspi, app):
        self.at = pyatspi
        self.app = app

    def showing(self):
        """Every control shown now, as (object, name, role name), depth first."""
        found = []
        state_showing = self.at.STATE_SHOWING

        def walk(obj):
            try:
                if not obj.getState().contains(state_showing):
                    return
                found.append((obj, obj.name, obj.getRoleName()))
                for i in range(obj.childCount):
                    child = obj.getChildAtIndex(i)
                    if child is not None:
                        walk(child)
            except Exception:  # an object gone while walking: the next walk sees the new tree
                return

        for i in range(self.app.childCount):
            walk(self.app.getChildAtIndex(i))
        return found

    def find(self, name, role):
        for obj, n, r in self.showing():
            if n == name and r == role:
                return obj
        return None

    def wait(self, name, role, deadline=DEADLINE):
        return wait_for("%s %r" % (role, name), lambda: self.find(name, role), deadline)

    def wait_all(self, expected, what):
        """Waits until every (name, role) of `expected` is shown; gives what is shown then."""
        state = {}

        def all_shown():
            state["shown"] = {(n, r) for _, n, r in self.showing()}
            return not (set(expected) - state["shown"])

        try:
            wait_for(what, all_shown)
        except Failure:
            raise Failure("%s: missing %s" % (what, sorted(set(expected) - state["shown"])))
        return state["shown"]

    def checked(self, obj):
        return obj.getState().contains(self.at.STATE_CHECKED)

    def act(self, obj, action="press"):
        a = obj.queryAction()
        names = [a.getName(i).lower() for i in range(a.nActions)]
        if action not in names:
            raise Failure("%r offers no %s action, only %s" % (obj.name, action, names))
        if not a.doAction(names.index(action)):
            raise Failure("%r refused its %s action" % (obj.name, action))


# --- What each page shows, in each language ------------------------------------------------------------

PAGES = {
    "pt": {"Main": "Controle Principal", "Adv": "Avançado", "Breath": "Breathing Light",
           "Macro": "Macro"},
    "en": {"Main": "Main Control", "Adv": "Advanced", "Breath": "Breathing Light",
           "Macro": "Macro"},
}
COMMON = {
    "pt": [("Confirmar", "push button"), ("Aplicar", "push button"), ("Resetar", "push button"),
           ("Sair", "push button"), ("Salvar Perfil", "push button"),
           ("Carregar Perfil", "push button"), ("Abrir o site", "push button"),
           ("Portuguese", "radio button"), ("English", "radio button")],
    "en": [("Confirm", "push button"), ("Apply", "push button"), ("Reset", "push button"),
           ("Exit", "push button"), ("Save Profile", "push button"),
           ("Load Profile", "push button"), ("Open the website", "push button"),
           ("Portuguese", "radio button"), ("English", "radio button")],
}
PAGE_CONTROLS = {
    "pt": {
        "Main": [("Botão Esquerdo", "push button"), ("Botão Direito", "push button")],
        "Adv": [("Velocidade do Mouse", "slider"), ("Velocidade de Rolagem", "slider"),
                ("DPI1", "check box"), ("Nível atual DPI1", "radio button"),
                ("Resolução DPI2", "slider"), ("Cor DPI1", "text"),
                ("Repetições do Botão Disparo", "text")],
        "Breath": [("M+CPI Ligado", "radio button"), ("Efeito dos Botões Desligado", "radio button"),
                   ("Respiração", "radio button"), ("Luz", "radio button"),
                   ("Tempo de Subida", "text")],
        "Macro": [("Macros do PC", "list"), ("Macros do mouse", "list"),
                  ("Eventos da macro", "list")],
    },
    "en": {
        "Main": [("Left Key", "push button"), ("Right Key", "push button")],
        "Adv": [("Mouse Speed", "slider"), ("Scroll Speed", "slider"), ("DPI1", "check box"),
                ("Current level DPI1", "radio button"), ("DPI2 resolution", "slider"),
                ("DPI1 colour", "text"), ("Fire Key Repeat", "text")],
        "Breath": [("M+CPI On", "radio button"), ("Button Effect Off", "radio button"),
                   ("Breathing", "radio button"), ("Light", "radio button"), ("Rise Time", "text")],
        "Macro": [("PC macros", "list"), ("Mouse macros", "list"), ("Macro events", "list")],
    },
}


def open_page(tree, lang, page):
    button = tree.wait(PAGES[lang][page], "radio button")
    if not tree.checked(button):
        tree.act(button)
    wait_for("page %s to be checked" % page,
             lambda: tree.checked(tree.find(PAGES[lang][page], "radio button") or button))


def check_pages(tree, lang):
    for page in ["Main", "Adv", "Breath", "Macro"]:
        open_page(tree, lang, page)
        shown = tree.wait_all(COMMON[lang] + PAGE_CONTROLS[lang][page],
                              "page %s in %s" % (page, lang))
        # Every control that acts has a name a screen reader can say.
        unnamed = [r for n, r in shown if not n and r in (
            "push button", "radio button", "check box", "slider", "menu item", "list")]
        if unnamed:
            raise Failure("page %s in %s shows unnamed controls: %s" % (page, lang, unnamed))


def run(program, ctl, tmp, session):
    display = session.start_x()
    bus = session.start_bus()
    env = dict(os.environ)
    home = os.path.join(tmp, "home")
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env.update({
        "DISPLAY": display, "DBUS_SESSION_BUS_ADDRESS": bus, "HOME": home,
        "XDG_RUNTIME_DIR": runtime, "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_STATE_HOME": os.path.join(home, "state"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"), "GSETTINGS_BACKEND": "memory",
        "QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    })
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    # The client below talks to the same buses.
    os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME",
                                            "XDG_RUNTIME_DIR")})
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    # The accessibility bus, ours alone; the program and the client find it on the session bus.
    session.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)

    mouse = os.path.join(tmp, "mouse.bin")
    session.spawn([program, "--emulate=" + mouse], env=env)

    import pyatspi

    def the_program():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.startswith("KVR5507"):
                return app
        return None

    app = wait_for("the program on the accessibility bus", the_program, READ_DEADLINE)
    tree = Tree(pyatspi, app)
    session.tree = tree

    # What a screen reader hears: changes of name, checked state and value.
    from gi.repository import GLib

    heard = []

    def hear(event):
        try:
            heard.append((event.type, event.source.name))
        except Exception:  # the source is gone: nothing to say of it
            pass

    pyatspi.Registry.registerEventListener(
        hear, "object:property-change:accessible-name", "object:state-changed:checked",
        "object:property-change:accessible-value")
    global pump
    context = GLib.MainContext.default()

    def deliver():
        while context.iteration(False):
            pass

    pump = deliver

    def wait_to_hear(kind, name):
        wait_for("the %s event of %r" % (kind, name),
                 lambda: ("object:" + kind, name) in heard)

    # The busy window is made for the first read of the mouse and hidden when it ends; the
    # pages open only then.
    def first_read_over():
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name == "FormLoadingUI":
                return not window.getState().contains(pyatspi.STATE_SHOWING)
        return False

    wait_for("the first read of the mouse", first_read_over, READ_DEADLINE)
    wait_for("the mouse file", lambda: os.path.exists(mouse))
    factory = open(mouse, "rb").read()
    check_pages(tree, "pt")

    # The language follows the language control's own action, and so do the names.
    open_page(tree, "pt", "Main")
    tree.act(tree.wait("English", "radio button"))
    tree.wait("Apply", "push button")
    if not tree.checked(tree.wait("English", "radio button")):
        raise Failure("the English control is not checked after the switch")
    if tree.find("Aplicar", "push button"):
        raise Failure("a Portuguese caption is still shown after the switch")
    wait_to_hear("state-changed:checked", "English")
    wait_to_hear("property-change:accessible-name", "Apply")
    wait_to_hear("property-change:accessible-name", "Open the website")
    check_pages(tree, "en")

    # Button 2 runs Volume +: its caption opens the menu, the group entry its submenu.
    open_page(tree, "en", "Main")
    button2 = [o for o, n, r in tree.showing()
               if r == "push button" and o.description == "Mouse button 2"]
    if len(button2) != 1:
        raise Failure("no single control describes itself as mouse button 2")
    tree.act(button2[0])
    tree.act(tree.wait("Media Fn", "menu item"))
    tree.act(tree.wait("Volume +", "menu item"))
    wait_for("button 2 to read Volume +",
             lambda: button2[0].name == "Volume +" and not tree.find("Media Fn", "menu item"))

    # Level 2's step through its slider, and a light mode.
    open_page(tree, "en", "Adv")
    step = tree.wait("DPI2 resolution", "slider").queryValue()
    step.currentValue = 8
    wait_for("level 2 to show step 8", lambda: round(step.currentValue) == 8)
    wait_to_hear("property-change:accessible-value", "DPI2 resolution")
    open_page(tree, "en", "Breath")
    light = tree.wait("Light", "radio button")
    tree.act(light)
    wait_for("Light to be checked", lambda: tree.checked(light))
    wait_to_hear("state-changed:checked", "Light")

    tree.act(tree.wait("Apply", "push button"))
    wait_for("the mouse file to change", lambda: open(mouse, "rb").read() != factory,
             READ_DEADLINE)
    # The file is saved whole at the end of the write; ask the command line what the mouse holds.
    def shown():
        out = subprocess.run([ctl, "--emulate=" + mouse, "--json", "show"], env=env,
                             capture_output=True, text=True, timeout=DEADLINE)
        return out.stdout if out.returncode == 0 else None
    mouse_now = json.loads(wait_for("kvr5507ctl show", shown))
    got = {
        "button 2": mouse_now["buttons"][1]["function"],
        "level 2": mouse_now["sensitivity"]["levels"][1]["dpi"],
        "light mode": mouse_now["light"]["mode"],
    }
    wanted = {"button 2": "Volume +", "level 2": 4000, "light mode": "breathing-2"}
    if got != wanted:
        raise Failure("the mouse holds %s, not %s" % (got, wanted))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    if importlib.util.find_spec("pyatspi") is None:
        print("SKIPPED: python3-pyatspi is not installed (scripts/install-deps.sh --tests)")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="kvr-atspi-") as tmp:
        session = Session(tmp)
        try:
            run(sys.argv[1], sys.argv[2], tmp, session)
        except Failure as e:
            print("FAILED: %s" % e, file=sys.stderr)
            if session.tree is not None:
                print("Shown now:", file=sys.stderr)
                for obj, name, role in session.tree.showing():
                    if name:
                        print("  %s %r" % (role, name), file=sys.stderr)
            return 1
        finally:
            session.end_all()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
