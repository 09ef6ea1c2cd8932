"""The Debian package: cpack -G DEB from the build tree, then the package taken
apart with dpkg-deb and checked as a distribution would check it.

Usage: package_test.py ContentsTest|LintianTest (one CTest test each). The
lintian test reports itself skipped (exit status 77) when lintian is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SKIP = 77
BUILD = os.environ.get("QUORVEX_BUILD_DIR", "")
SOURCE = os.environ.get("QUORVEX_SOURCE_DIR", "")
VERSION = os.environ.get("QUORVEX_VERSION", "")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
CPACK = os.path.join(os.path.dirname(CMAKE), "cpack")
READELF = os.environ.get("QUORVEX_READELF", "readelf")


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, timeout=240, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s ended with %d:\n%s%s" % (" ".join(command), result.returncode,
                                                          result.stdout, result.stderr))
    return result.stdout


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


class PackageTestCase(unittest.TestCase):
    """The package, built once per test class into a scratch folder."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="quorvex-package-")
        run([CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
             "-B", cls.scratch], cwd=cls.scratch)
        cls.deb = os.path.join(cls.scratch, "quorvex_%s_amd64.deb" % VERSION)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)


class ContentsTest(PackageTestCase):

    def setUp(self):
        self.assertTrue(os.path.isfile(self.deb), "cpack wrote no " + os.path.basename(self.deb))

    def field(self, name):
        return run(["dpkg-deb", "--field", self.deb, name]).strip()

    def test_its_control_fields(self):
        self.assertEqual(self.field("Package"), "quorvex")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), "amd64")
        self.assertEqual(self.field("Recommends"), "xdg-utils, qt6-translations-l10n")
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        for library in ("libc6", "libstdc++6", "libqt6widgets6", "libnettle8"):
            self.assertIn(library, depends)  # as dpkg-shlibdeps found them
        self.assertIn("MIT", self.field("Description"))
        self.assertIn("@", self.field("Maintainer"))

    def test_everything_lies_under_usr_and_belongs_to_root(self):
        for line in run(["dpkg-deb", "--contents", self.deb]).splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            self.assertTrue(path.startswith("./usr/"), line)
            self.assertIn(mode, ("drwxr-xr-x", "-rwxr-xr-x", "-rw-r--r--"), line)

    def test_it_holds_what_the_install_installs_and_the_copyright(self):
        unpacked = os.path.join(self.scratch, "unpacked")
        run(["dpkg-deb", "-x", self.deb, unpacked])
        prefix = os.path.join(self.scratch, "prefix")
        run([CMAKE, "--install", BUILD, "--prefix", prefix])
        packaged = files_under(os.path.join(unpacked, "usr"))
        self.assertEqual(packaged, files_under(prefix))
        for path in ("bin/quorvex", "bin/quorvex-find",
                     "share/applications/org.quorvex.Quorvex.desktop",
                     "share/metainfo/org.quorvex.Quorvex.metainfo.xml",
                     "share/icons/hicolor/scalable/apps/org.quorvex.Quorvex.svg",
                     "share/icons/hicolor/48x48/apps/org.quorvex.Quorvex.png",
                     "share/doc/quorvex/changelog.gz"):
            self.assertIn(path, packaged)
        with open(os.path.join(unpacked, "usr/share/doc/quorvex/copyright"), "rb") as f:
            copyright_file = f.read()
        with open(os.path.join(SOURCE, "LICENSE"), "rb") as f:
            self.assertEqual(copyright_file, f.read())

    def test_its_menu_entry_and_metainfo_pass_their_validators(self):
        unpacked = os.path.join(self.scratch, "validated")
        run(["dpkg-deb", "-x", self.deb, unpacked])
        share = os.path.join(unpacked, "usr/share")
        for tool, args in (
                ("desktop-file-validate", [share + "/applications/org.quorvex.Quorvex.desktop"]),
                ("appstreamcli", ["validate", "--no-net",
                                  share + "/metainfo/org.quorvex.Quorvex.metainfo.xml"])):
            if shutil.which(tool) is None:
                print("%s is missing (tools/install-deps --tests installs it): not run" % tool)
                continue
            result = subprocess.run([tool, *args], capture_output=True, text=True, timeout=60)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(share + "/metainfo/org.quorvex.Quorvex.metainfo.xml", encoding="utf-8") as f:
            metainfo = f.read()
        self.assertIn('<release version="%s"' % VERSION, metainfo)
        for part in ("<binary>quorvex</binary>", "<binary>quorvex-find</binary>",
                     "<project_license>MIT</project_license>", "docs/quorvex.png",
                     '<summary xml:lang="de">'):
            self.assertIn(part, metainfo)

    def test_the_packaged_programs_are_stripped_and_start(self):
        unpacked = os.path.join(self.scratch, "started")
        run(["dpkg-deb", "-x", self.deb, unpacked])
        for program in ("quorvex", "quorvex-find"):
            sections = run([READELF, "-SW", os.path.join(unpacked, "usr/bin", program)])
            self.assertNotIn(".symtab", sections, program)
            self.assertNotIn(".debug_", sections, program)

        finder = subprocess.run([os.path.join(unpacked, "usr/bin/quorvex-find"), "--help"],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(finder.returncode, 0, finder.stderr)
        # The window passes its self-check and runs until timeout(1) ends it.
        window = subprocess.run(["timeout", "3", os.path.join(unpacked, "usr/bin/quorvex")],
                                env={**os.environ, "QT_QPA_PLATFORM": "offscreen"},
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(window.returncode, 124, window.stderr)
        self.assertNotIn("Quorvex:", window.stderr)


class LintianTest(PackageTestCase):

    def test_lintian_finds_no_error(self):
        self.assertTrue(os.path.isfile(self.deb))
        result = subprocess.run(["lintian", "--fail-on", "error", "--no-tag-display-limit",
                                 self.deb], capture_output=True, text=True, timeout=240)
        print(result.stdout + result.stderr)  # its warnings, for the log
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    if not BUILD:
        sys.exit("QUORVEX_BUILD_DIR names no build tree")
    case = sys.argv[1] if len(sys.argv) > 1 else ""
    for tool in ["dpkg-deb"] + (["lintian"] if case == "LintianTest" else []):
        if shutil.which(tool) is None:
            print("SKIPPED: needs %s (Debian's %s, which tools/install-deps --tests installs)"
                  % (tool, "lintian" if tool == "lintian" else "dpkg"))
            sys.exit(SKIP)
    unittest.main(argv=sys.argv[:1] + sys.argv[1:2], verbosity=2)
