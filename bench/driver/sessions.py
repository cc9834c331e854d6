"""The sessions the benchmark runs in: private X servers, weston nested in one, sway headless or
nested, and desktops with a window manager and a session bus of their own."""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from . import settings


def pinned(argv, cores):
    return argv if cores == "all" else ["taskset", "-c", "0,1"] + argv


def wait_for_socket(compositor, folder, what, name=None):
    """The name of the Wayland socket that `compositor` makes in `folder` (`name`, or the first
    wayland-N), once it is there; the benchmark ends if it is not within 20 s."""
    deadline = time.time() + 20
    while True:
        found = [entry for entry in os.listdir(folder)
                 if (entry == name if name else entry.startswith("wayland-"))
                 and not entry.endswith(".lock")]
        if found:
            return found[0]
        if time.time() > deadline or compositor.poll() is not None:
            compositor.kill()
            sys.exit(f"could not start {what}")
        time.sleep(0.05)


def wayland_client(env, socket, runtime_dir):
    """`env` made that of a Wayland client of the compositor at `socket`, with no way back to X."""
    env = {k: v for k, v in env.items() if k != "DISPLAY"}
    env.update(SDL_VIDEODRIVER="wayland", WAYLAND_DISPLAY=socket, XDG_RUNTIME_DIR=runtime_dir)
    return env


def start_x(width, height, cores):
    """A private Xvfb on the first free display number, which it writes once it takes clients."""
    server = subprocess.Popen(pinned(["Xvfb", "-displayfd", "1", "-screen", "0",
                                      f"{width}x{height}x24", "-nolisten", "tcp"], cores),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ready, _, _ = select.select([server.stdout], [], [], 10)
    number = server.stdout.readline().decode().strip() if ready else ""
    server.stdout.close()
    if not number.isdigit() or server.poll() is not None:
        server.kill()
        sys.exit("could not start Xvfb")
    return server, dict(os.environ, DISPLAY=f":{number}")


def start_weston(x_env, width, height, runtime_dir, cores):
    socket = "platterfall-bench"
    weston = subprocess.Popen(pinned(["weston", "--backend=x11-backend.so", "--use-pixman",
                                      f"--width={width}", f"--height={height}",
                                      f"--socket={socket}", "--idle-time=0", "--no-config"],
                                     cores),
                              env=dict(x_env, XDG_RUNTIME_DIR=runtime_dir),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for_socket(weston, runtime_dir, "weston", socket)
    time.sleep(1)  # its shell and background come up
    return weston, wayland_client(x_env, socket, runtime_dir)


def as_unprivileged(command, folder):
    """`command` as nobody when this runs as root (wlroots refuses root), with `folder` its own."""
    if os.geteuid() != 0:
        return command
    os.chown(folder, 65534, 65534)
    for name in os.listdir(folder):
        os.chown(os.path.join(folder, name), 65534, 65534)
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command


def start_headless_sway(width, height, runtime_dir, cores, scale=1):
    """sway with one headless output of width x height pixels at `scale` and no Xwayland, drawing
    with pixman; returns it and the environment that makes the benchmark a Wayland client of it."""
    config = os.path.join(runtime_dir, "config")
    with open(config, "w") as out:
        out.write(f"xwayland disable\noutput * mode {width}x{height} position 0 0 scale {scale}\n")
    os.chmod(runtime_dir, 0o700)
    command = as_unprivileged(["sway", "--config", config], runtime_dir)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER",
                        "DBUS_SESSION_BUS_ADDRESS")}
    sway = subprocess.Popen(pinned(command, cores),
                            env=dict(env, HOME=runtime_dir, XDG_RUNTIME_DIR=runtime_dir,
                                     WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                                     WLR_HEADLESS_OUTPUTS="1"),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    socket = wait_for_socket(sway, runtime_dir, "sway")
    time.sleep(1)  # its output comes up
    return sway, wayland_client(env, socket, runtime_dir)


def start_bus(env, folder, desktop=True):
    """A session bus of its own in `folder`, so that no D-Bus library starts one that outlives the
    run (libdbus's autolaunch, where an X display is set); returns it and `env` with its address.
    A desktop's starts the services installed and has the desktop portal running, as a login
    session's; a bare one starts none, and what asks for one (SDL 3, for the portal's settings) is
    told at once that there is none."""
    socket = os.path.join(folder, "bus")
    address = f"unix:path={socket}"
    bare = os.path.join(settings.ROOT, "scripts", "bare-session-bus.conf")
    configuration = "--session" if desktop else f"--config-file={bare}"
    bus = subprocess.Popen(["dbus-daemon", configuration, "--nofork", "--nopidfile",
                            f"--address={address}"], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, start_new_session=True)
    deadline = time.time() + 10
    while not os.path.exists(socket):
        if time.time() > deadline or bus.poll() is not None:
            bus.kill()
            sys.exit("could not start dbus-daemon")
        time.sleep(0.02)
    env = dict(env, DBUS_SESSION_BUS_ADDRESS=address)
    if not desktop:
        return bus, env
    # The desktop portal running, as in a login session (SDL 3 would otherwise start it and wait
    # for it at the first start); refused at once where none is installed.
    subprocess.run(["dbus-send", "--session", "--print-reply",
                    "--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                    "org.freedesktop.portal.Settings.Read", "string:org.freedesktop.appearance",
                    "string:color-scheme"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30)
    return bus, env


def end_bus(bus):
    """Ends the bus and every service it started (they are in its process group), until none is
    left: one that was starting as the group was killed has a child the first kill missed."""
    bus.terminate()
    bus.wait()
    for _ in range(100):
        try:
            os.killpg(bus.pid, signal.SIGKILL)
        except ProcessLookupError:
            return
        time.sleep(0.01)


def wait_for_window_manager(env):
    """Until a window manager holds the root's redirection (twm announces nothing else), then a
    second more for it to finish starting."""
    deadline = time.time() + 20
    while time.time() < deadline:
        events = subprocess.run(["xwininfo", "-root", "-events"], env=env, capture_output=True,
                                text=True).stdout
        if "SubstructureRedirect" in events.split("Someone wants these events:")[-1]:
            time.sleep(1)
            return
        time.sleep(0.05)
    sys.exit("the window manager did not start")


class Desktop:
    """A private Xvfb with a session bus and a home of its own, and the window manager `command`
    (none if empty), settled; the environment to run the benchmark in is `env`."""

    def __init__(self, command, width, height):
        self.command, self.width, self.height = command, width, height

    def __enter__(self):
        self.server, env = start_x(self.width, self.height, "all")
        self.x_display = env["DISPLAY"]
        self.runtime_dir = tempfile.mkdtemp(prefix="platterfall-bench-")
        home = os.path.join(self.runtime_dir, "home")
        os.mkdir(home)
        if self.command[:1] == ["i3"]:
            # i3 asks a user who has no configuration whether to write one: this one has the
            # default.
            os.makedirs(os.path.join(home, ".config", "i3"))
            shutil.copy("/etc/i3/config", os.path.join(home, ".config", "i3", "config"))
        env = {k: v for k, v in env.items()
               if k not in ("SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "WAYLAND_DISPLAY")}
        env.update(HOME=home, XDG_RUNTIME_DIR=self.runtime_dir)
        self.bus, env = start_bus(env, self.runtime_dir)
        self.env = env
        self.manager = None
        if self.command:
            self.manager = subprocess.Popen(self.command, env=env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            wait_for_window_manager(env)
        return self

    @property
    def server_pids(self):
        """The window server's processes: the X server, and a compositor nested in it."""
        return [self.server.pid]

    def client(self, command):
        """Starts a program of the desktop's own (a screen locker, say), as its user runs it."""
        return subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def __exit__(self, *_):
        if self.manager is not None:
            self.manager.terminate()
            self.manager.wait()
        end_bus(self.bus)
        self.server.terminate()
        self.server.wait()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


class NestedSway(Desktop):
    """sway with no Xwayland, drawing with pixman into a window of a private Xvfb (its X11
    backend), as nobody when this runs as root (wlroots refuses root); `env` makes the benchmark
    a Wayland client of it."""

    def __init__(self, width, height):
        super().__init__([], width, height)

    def __enter__(self):
        super().__enter__()
        self.sway_dir = tempfile.mkdtemp(prefix="platterfall-bench-sway-")
        config = os.path.join(self.sway_dir, "config")
        with open(config, "w") as out:
            out.write(f"xwayland disable\noutput * mode {self.width}x{self.height} position 0 0\n")
        os.chmod(self.sway_dir, 0o700)
        command = as_unprivileged(["sway", "--config", config], self.sway_dir)
        sway_env = {k: v for k, v in self.env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
        sway_env.update(HOME=self.sway_dir, XDG_RUNTIME_DIR=self.sway_dir, WLR_BACKENDS="x11",
                        WLR_RENDERER="pixman", WLR_X11_OUTPUTS="1")
        self.manager = subprocess.Popen(command, env=sway_env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        socket = wait_for_socket(self.manager, self.sway_dir, "sway")
        time.sleep(1)  # its output comes up
        self.env = wayland_client(self.env, socket, self.sway_dir)
        return self

    @property
    def server_pids(self):
        return [self.manager.pid, self.server.pid]

    def client(self, command):
        """As sway's user, with its control socket for swaymsg."""
        control = next((name for name in os.listdir(self.sway_dir) if name.startswith("sway-ipc.")),
                       "")
        env = dict(self.env, SWAYSOCK=os.path.join(self.sway_dir, control), HOME=self.sway_dir)
        return subprocess.Popen(as_unprivileged(command, self.sway_dir), env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def __exit__(self, *rest):
        super().__exit__(*rest)
        shutil.rmtree(self.sway_dir, ignore_errors=True)


def runnable(program, folder):
    """`program`, or where it carries file capabilities (Debian gives kwin_wayland some), a copy
    without them in `folder`: a kernel may refuse such a file at exec (this machine's does)."""
    path = shutil.which(program)
    try:
        os.getxattr(path, "security.capability")
    except OSError:
        return program
    copy = os.path.join(folder, os.path.basename(path))
    shutil.copy(path, copy)
    return copy


def start_kwin(x_env, width, height, runtime_dir, cores):
    """kwin_wayland nested in the X server of `x_env`, with its socket in `runtime_dir`; returns it
    and the environment that makes the benchmark a Wayland client of it."""
    socket = "wayland-bench"
    command = [runnable("kwin_wayland", runtime_dir), "--x11-display", x_env["DISPLAY"],
               "--socket", socket, "--width", str(width), "--height", str(height),
               "--no-lockscreen", "--no-global-shortcuts"]
    kwin = subprocess.Popen(pinned(command, cores),
                            env=dict(x_env, XDG_RUNTIME_DIR=runtime_dir, KWIN_COMPOSE="Q"),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for_socket(kwin, runtime_dir, "kwin_wayland", socket)
    time.sleep(2)  # its output comes up
    return kwin, wayland_client(x_env, socket, runtime_dir)


class NestedKwin(Desktop):
    """kwin as a Wayland compositor, what KDE Plasma runs, drawing with QPainter into a window of
    a private Xvfb (its windowed X11 mode); `env` makes the benchmark a Wayland client of it."""

    def __init__(self, width, height):
        super().__init__([], width, height)

    def __enter__(self):
        super().__enter__()
        self.manager, self.env = start_kwin(self.env, self.width, self.height, self.runtime_dir,
                                            "all")
        return self

    @property
    def server_pids(self):
        return [self.manager.pid, self.server.pid]


def start_sessions(window_manager):
    """The sessions the start is timed in: no window manager, xfwm4 if `window_manager`, and
    sway, each with the variants started there."""
    sessions = [("none", lambda: Desktop([], 1920, 1080), ["program", "bare", "plain"])]
    if window_manager and shutil.which("xfwm4"):
        sessions.append(("xfwm4", lambda: Desktop(["xfwm4"], 1920, 1080),
                         ["program", "bare", "plain"]))
    if shutil.which("sway"):
        sessions.append(("sway", lambda: NestedSway(1920, 1080), ["program", "plain"]))
    return sessions


def alternated_starts(sessions, rounds):
    """Each session in turn, and in it every variant on each SDL, A B C A B C ..., `rounds`
    times: yields (window manager, variant, environment to start it in)."""
    for manager, session, kinds in sessions:
        with session() as desktop:
            for _ in range(rounds):
                for variant in kinds + ([f"compat {v}" for v in kinds] if settings.COMPAT else []):
                    env = desktop.env
                    if variant.startswith("compat"):
                        env = dict(env, LD_LIBRARY_PATH=settings.COMPAT_LIBS)
                    yield manager, variant, env

