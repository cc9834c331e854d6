"""What the scripts that fetch from Debian's archive share: this machine's release, the entries of
its own apt configuration, and apt-get with a private state in a folder of the script's, so that
the machine's apt configuration and installed packages are left as they are."""
import glob
import os
import subprocess
import sys
from dataclasses import dataclass, field


def say(text):
    print(f"==> {text}", file=sys.stderr, flush=True)


@dataclass
class Entry:
    uri: str
    suite: str
    components: str
    options: dict = field(default_factory=dict)

    def line(self, kind="deb", **more):
        """The entry as a one-line sources.list entry of `kind`, with options added."""
        options = {**self.options, **more}
        listed = " ".join(f"{key}={value}" for key, value in options.items())
        return f"{kind} {'[' + listed + '] ' if listed else ''}{self.uri} {self.suite} {self.components}"


def release():
    """This machine's distribution and release codename, from /etc/os-release."""
    fields = {}
    if os.path.exists("/etc/os-release"):
        for line in open("/etc/os-release"):
            if "=" in line:
                key, value = line.strip().split("=", 1)
                fields[key] = value.strip('"')
    return fields.get("ID", ""), fields.get("VERSION_CODENAME", "")


def deb_entries():
    """Every deb entry of the machine's own apt configuration, in both of apt's formats."""
    entries = []
    files = ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list"))
    for path in files:
        if not os.path.exists(path):
            continue
        for line in open(path):
            words = line.split("#", 1)[0].split()
            if not words or words[0] != "deb":
                continue
            options = {}
            if words[1].startswith("["):
                end = next(i for i, word in enumerate(words) if word.endswith("]"))
                for option in " ".join(words[1:end + 1]).strip("[]").split():
                    key, _, value = option.partition("=")
                    options[key] = value
                words = [words[0]] + words[end + 1:]
            if len(words) >= 3:
                entries.append(Entry(words[1], words[2], " ".join(words[3:]), options))
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        for stanza in open(path).read().split("\n\n"):
            fields = {}
            for line in stanza.splitlines():
                if line.startswith("#") or ":" not in line:
                    continue
                key, value = line.split(":", 1)
                fields[key.strip().lower()] = value.strip()
            if "deb" not in fields.get("types", "").split() or fields.get("enabled") == "no":
                continue
            options = {"signed-by": fields["signed-by"]} if "signed-by" in fields else {}
            for uri in fields.get("uris", "").split():
                for suite in fields.get("suites", "").split():
                    entries.append(Entry(uri, suite, fields.get("components", ""), options))
    return entries


def debian_mirror(security=False):
    """The machine's own mirror of Debian's main archive (or of its security archive), as its apt
    sources name it. Where they name none, the script ends with one line that says so."""
    archive = "debian-security" if security else "debian"
    for entry in deb_entries():
        if entry.uri.rstrip("/").endswith("/" + archive) and \
                ("security" in entry.suite) == security:
            return entry.uri
    sys.exit(f"==> no mirror of Debian's {archive} archive in this machine's apt sources "
             "(/etc/apt/sources.list, /etc/apt/sources.list.d/): add one, then try again")


class PrivateApt:
    """apt-get with its lists, cache and sources in `work`, and with `settings` of its own."""

    def __init__(self, work, entries, **settings):
        self.work = work
        for folder in ("lists/partial", "cache/archives/partial"):
            os.makedirs(os.path.join(work, folder), exist_ok=True)
        sources = os.path.join(work, "sources.list")
        with open(sources, "w") as out:
            out.write("\n".join(entries) + "\n")
        self.options = ["-o", f"Dir::Etc::SourceList={sources}", "-o", "Dir::Etc::SourceParts=-",
                        "-o", f"Dir::State::Lists={work}/lists", "-o", f"Dir::Cache={work}/cache",
                        "-o", "APT::Sandbox::User=root", "-q"]
        for key, value in settings.items():
            self.options += ["-o", f"{key}={value}"]

    def run(self, *arguments, cwd=None):
        subprocess.run(["apt-get", *self.options, *arguments], cwd=cwd, check=True,
                       stdout=subprocess.DEVNULL)

    def archives(self):
        return sorted(glob.glob(os.path.join(self.work, "cache", "archives", "*.deb")))
