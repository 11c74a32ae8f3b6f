#!/usr/bin/env python3
"""The set-up's wait for another installation: its apt-get, with real apt on a state of its own (a
temporary folder holding the package lists, dpkg's status and the caches, and no package source), so
that nothing is installed and no root is needed. The test holds apt's locks the way apt and dpkg take
them (an fcntl write lock over the whole file) while the bootstrap's apt-get runs.

Usage: bootstrap_lock_test.py BOOTSTRAP
"""
import fcntl
import os
import select
import subprocess
import sys
import tempfile
import unittest

BOOTSTRAP = None


class BootstrapLockTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        root = self.folder.name
        for sub in ('lists/partial', 'dpkg', 'state', 'cache/archives/partial', 'log', 'empty'):
            os.makedirs(os.path.join(root, sub))
        open(os.path.join(root, 'dpkg/status'), 'w').close()
        config = os.path.join(root, 'apt.conf')
        with open(config, 'w') as f:
            f.write(f'''Dir::State "{root}/state";
Dir::State::Lists "{root}/lists";
Dir::State::status "{root}/dpkg/status";
Dir::Cache "{root}/cache";
Dir::Log "{root}/log";
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "{root}/empty";
Dir::Etc::Parts "{root}/empty";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "{root}/empty";
''')
        self.env = dict(os.environ, APT_CONFIG=config)
        self.held = []

    def tearDown(self):
        for fd in self.held:
            os.close(fd)
        self.folder.cleanup()

    def hold(self, name):
        """Takes the lock file below the private state; the path as apt names it."""
        path = os.path.join(self.folder.name, name)
        fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o640)
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        self.held.append(fd)
        return path

    def release(self):
        for fd in self.held:
            os.close(fd)
        self.held = []

    def start(self, arguments, wait_seconds=600):
        """The bootstrap's apt-get with the arguments, its wait bounded to wait_seconds from now."""
        script = ('source "$0"; LOCK_WAIT_SECONDS=$1; lock_deadline=$((SECONDS + $1)); shift; '
                  'apt_get "$@"')
        run = subprocess.Popen(['bash', '-c', script, BOOTSTRAP, str(wait_seconds)] + arguments,
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               start_new_session=True)
        self.addCleanup(self.end, run)
        return run

    @staticmethod
    def end(run):
        """A run that a failed test left: it and its apt-get."""
        if run.poll() is None:
            os.killpg(run.pid, 9)
            run.wait()

    def first_line(self, run, seconds=60):
        """The run's first line on standard output, once it has come: a bootstrap that does not see the
        lock has apt-get wait silently for dpkg's, or fail."""
        ready, _, _ = select.select([run.stdout], [], [], seconds)
        self.assertTrue(ready, f'nothing said within {seconds} s')
        return run.stdout.readline()

    def waiting_line(self, lock, wait_seconds=600):
        return f'bootstrap: waiting for another installation, up to {wait_seconds} s in all: {lock} is locked\n'

    # apt waits for neither lock by itself: the package lists' (update) and dpkg's frontend lock
    # (install; DPkg::Lock::Timeout would make apt wait silently). The bootstrap says what it waits
    # for, still runs while the lock is held, and succeeds once it is free.
    def test_update_and_install_wait_for_the_lock_and_then_go_on(self):
        for arguments, name in ((['update', '-qq'], 'lists/lock'),
                                (['install', '-y', '-qq', '--no-install-recommends'], 'dpkg/lock-frontend')):
            with self.subTest(command=arguments[0]):
                self.release()  # what a failed case left held
                lock = self.hold(name)
                run = self.start(arguments)
                self.assertEqual(self.first_line(run), self.waiting_line(lock))
                self.assertIsNone(run.poll(), 'the bootstrap ended while the lock was held')
                self.release()
                out, err = run.communicate(timeout=120)
                self.assertEqual((run.returncode, out, err), (0, '', ''))

    # The wait is bounded: past it the bootstrap tries once more, gives up with apt's status and what
    # apt said, and says that it gave up.
    def test_a_lock_held_past_the_bound_fails_saying_so(self):
        lock = self.hold('lists/lock')
        run = self.start(['update', '-qq'], wait_seconds=3)
        out, err = run.communicate(timeout=120)
        self.assertEqual(run.returncode, 100)
        self.assertEqual(out, self.waiting_line(lock, wait_seconds=3))
        said = err.splitlines()
        self.assertGreater(len(said), 1, 'what apt said is passed on')
        self.assertEqual(said[-1], 'bootstrap: gave up waiting for the other installation after 3 s')

    # A failure that is no lock is not waited on: apt's error is passed on and nothing is said of a wait.
    def test_another_failure_ends_at_once(self):
        run = self.start(['install', '-y', '-qq', 'rt-no-such-package'])
        out, err = run.communicate(timeout=120)
        self.assertEqual((run.returncode, out), (100, ''))
        self.assertNotEqual(err, '')
        self.assertNotIn('bootstrap:', err)


if __name__ == '__main__':
    BOOTSTRAP = sys.argv.pop(1)
    unittest.main()
