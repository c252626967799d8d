<#
.SYNOPSIS
    Runs NyxolLauncherSetup.exe on a real Windows 10 or 11 machine in each of its modes and
    collects what is needed to judge the run into one folder (and a .zip of it) to send back.

.DESCRIPTION
    What the build machine cannot show (it has Wine and a stand-in of the web view runtime, not
    Windows and the real runtime): how the window appears, how the page paints, what the browser
    keys and menus do, the display scale. For every mode it keeps the setup's exit code, its
    support log (NyxolLauncherSetup.log from %TEMP%) and screenshots; once, the runtime's version,
    the Windows version and the display scale. In window mode a person goes through the checklist
    printed at the start (also in CHECKLIST.txt) and closes the window.

    The silent install goes into a folder inside the output folder and is uninstalled at the end,
    so the machine keeps no installation of its own from this script.

.PARAMETER Setup
    The setup executable to check.

.PARAMETER Output
    Where the results go; a new folder beside the setup by default.

.PARAMETER Modes
    Which modes to run, in this order: window, silent, update, noruntime.

.EXAMPLE
    powershell -ExecutionPolicy Bypass -File windows-check.ps1 -Setup .\NyxolLauncherSetup.exe
#>
[CmdletBinding()]
param(
    [Parameter(Mandatory = $true)] [string] $Setup,
    [string] $Output = "",
    [ValidateSet("window", "silent", "update", "noruntime")]
    [string[]] $Modes = @("window", "silent", "update", "noruntime")
)

Set-StrictMode -Version 3
$ErrorActionPreference = "Stop"

$Setup = (Resolve-Path -LiteralPath $Setup).Path
if (-not $Output) {
    $stamp = Get-Date -Format "yyyyMMdd-HHmmss"
    $Output = Join-Path (Split-Path -Parent $Setup) "NyxolSetupCheck-$stamp"
}
New-Item -ItemType Directory -Force -Path $Output | Out-Null
$Output = (Resolve-Path -LiteralPath $Output).Path
$InstallFolder = Join-Path $Output "install\NyxolLauncher"
$SupportLog = Join-Path $env:TEMP "NyxolLauncherSetup.log"
$Summary = New-Object System.Collections.Generic.List[string]

# The web view runtime's registration (stable channel), as the setup reads it.
$RuntimeClient = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

Add-Type -AssemblyName System.Drawing
Add-Type -AssemblyName System.Windows.Forms
Add-Type @"
using System;
using System.Runtime.InteropServices;
public static class NyxolCheckNative {
    [StructLayout(LayoutKind.Sequential)]
    public struct RECT { public int Left, Top, Right, Bottom; }
    [DllImport("user32.dll")] public static extern bool GetWindowRect(IntPtr window, out RECT rect);
    [DllImport("user32.dll")] public static extern bool IsWindowVisible(IntPtr window);
    [DllImport("user32.dll")] public static extern uint GetDpiForWindow(IntPtr window);
    [DllImport("user32.dll")] public static extern uint GetDpiForSystem();
    [DllImport("user32.dll")] public static extern bool SetProcessDpiAwarenessContext(IntPtr context);
    [DllImport("dwmapi.dll")] public static extern int DwmGetWindowAttribute(IntPtr window, int attribute, out int value, int size);
}
"@
# Screen coordinates in physical pixels, whatever the display scale.
[void][NyxolCheckNative]::SetProcessDpiAwarenessContext([IntPtr](-4))

$Checklist = @"
What to look at by eye in window mode (the build machine cannot show these):

 1. The window appears once, centred, with its shadow: no white frame, no empty dark window
    before the intro, no taskbar button before the window itself.
 2. The intro plays at once, with its sound (never the bare dark background, nor a blank window
    after three seconds: the page's first calls are answered while it is still loading). The
    support log says how long the page took: "the page was ready N ms after the window was
    created" (well under 3000 ms is right; 3000 or more means the page did not paint while the
    window was unseen).
 3. A right click anywhere, on text and on the tour's pictures, opens no menu.
 4. These keys do nothing: F5, Ctrl+R, Ctrl+Shift+R, Ctrl+P, Ctrl+F, Ctrl+S, Ctrl+U, F12,
    Ctrl+Shift+I, Ctrl+Shift+J, Alt+Left, Alt+Right, Ctrl+plus, Ctrl+minus, Ctrl+0.
 5. Ctrl with the mouse wheel, and a pinch on a touch screen, do not zoom; a swipe does not
    navigate.
 6. Hovering a link shows no status bubble in a corner; no form field offers autofill.
 7. The caption moves the window while the button is held. A quick click on the caption leaves
    the window where it is (it must not follow the pointer afterwards). A double click on the
    caption changes nothing; a right click on it (runtime 124 or later) opens the system menu
    with Restore, Move, Minimize and Close only: no Size, no Maximize.
 8. Minimize, wait a few seconds, restore: the page is there and still animated.
 9. Start an installation, then Alt+F4: the window disappears, and the setup ends by itself when
    the installation has ended (its exit code is in the summary).
10. The display scale (in the summary): text and pictures are sharp, and the window fits the
    screen with room around it.
11. The mouse's back and forward side buttons over the window change nothing.
12. The page's content process: in Task Manager, under the setup, end the "WebView2" process
    whose details show "--type=renderer". The page comes back where it was (during an
    installation: the installation's progress), and the support log says "page loaded again".
    A second time: the same. A third time the page is given up, and the window never returns:
      - with nothing installed yet: the classic installer's wizard appears instead
        (log: "the page is given up", then "handing over to the payload installer's own wizard");
      - during an installation: the window disappears (log: "the run ends unseen"); when the
        installation ends, a good one starts the launcher if "start it when done" was on (log:
        "launcher started") and ends the setup (exit code 0), a failed one brings the classic
        wizard, which shows what went wrong.
    A page that hangs goes the same way: with the page showing, suspend its renderer (Resource
    Monitor, "Suspend process") and press keys in the window. The runtime reports it about 15 s
    later and then every few seconds; at its third report in a row (well within a minute) the
    web view is closed and built again, and the page comes back in a new renderer (log: "page
    loaded again"; the suspended process is gone). Resumed before that, it is left alone.
13. After the classic wizard has taken over (the page's "classic installer" choice, or 12.),
    nothing brings the setup's window back, and closing the wizard ends the setup.
14. A runtime older than the minimum in host/shell/webview2/webview2.loader.h (the summary
    shows the installed one) gets no window: the classic wizard appears at once, and the log
    says "direct handover".
"@
Set-Content -LiteralPath (Join-Path $Output "CHECKLIST.txt") -Value $Checklist -Encoding UTF8

function Note([string] $line) {
    Write-Host $line
    $Summary.Add($line)
}

function Read-RegistryValue([string] $path, [string] $name) {
    try { return (Get-ItemProperty -LiteralPath $path -Name $name -ErrorAction Stop).$name }
    catch { return $null }
}

function Save-Screen([string] $name, [System.Diagnostics.Process] $process) {
    # The setup's own window when it has one on screen, the whole primary screen otherwise.
    $bounds = [System.Windows.Forms.Screen]::PrimaryScreen.Bounds
    $what = "screen"
    if ($process -and -not $process.HasExited) {
        $process.Refresh()
        $window = $process.MainWindowHandle
        if ($window -ne [IntPtr]::Zero -and [NyxolCheckNative]::IsWindowVisible($window)) {
            $rect = New-Object NyxolCheckNative+RECT
            if ([NyxolCheckNative]::GetWindowRect($window, [ref] $rect)) {
                $bounds = New-Object System.Drawing.Rectangle($rect.Left, $rect.Top,
                    ($rect.Right - $rect.Left), ($rect.Bottom - $rect.Top))
                $what = "window"
                $cloaked = 0
                [void][NyxolCheckNative]::DwmGetWindowAttribute($window, 14, [ref] $cloaked, 4)
                Note ("  {0}: window at {1},{2} size {3}x{4}, {5} dpi, cloaked {6}" -f $name,
                    $rect.Left, $rect.Top, $bounds.Width, $bounds.Height,
                    [NyxolCheckNative]::GetDpiForWindow($window), $cloaked)
            }
        }
    }
    if ($bounds.Width -le 0 -or $bounds.Height -le 0) { return }
    $bitmap = New-Object System.Drawing.Bitmap($bounds.Width, $bounds.Height)
    $graphics = [System.Drawing.Graphics]::FromImage($bitmap)
    try {
        $graphics.CopyFromScreen($bounds.Location, [System.Drawing.Point]::Empty, $bounds.Size)
        $bitmap.Save((Join-Path $Output "$name-$what.png"), [System.Drawing.Imaging.ImageFormat]::Png)
    } finally {
        $graphics.Dispose()
        $bitmap.Dispose()
    }
}

function Save-SupportLogs([string] $mode) {
    foreach ($suffix in @("", ".1")) {
        $log = $SupportLog + $suffix
        if (Test-Path -LiteralPath $log) {
            Copy-Item -LiteralPath $log -Destination (Join-Path $Output "$mode-NyxolLauncherSetup.log$suffix")
        }
    }
}

# Starts the setup, takes screenshots at the given seconds, waits for its end (at most
# $limitSeconds) and notes its exit code.
function Invoke-Setup([string] $mode, [string] $arguments, [int[]] $shotsAt, [int] $limitSeconds) {
    Note "== $mode`: NyxolLauncherSetup.exe $arguments"
    $started = Get-Date
    $start = @{ FilePath = $Setup; PassThru = $true }
    if ($arguments) { $start.ArgumentList = $arguments }
    $process = Start-Process @start
    foreach ($second in $shotsAt) {
        $wait = $started.AddSeconds($second) - (Get-Date)
        if ($wait.TotalMilliseconds -gt 0) { Start-Sleep -Milliseconds ([int]$wait.TotalMilliseconds) }
        if ($process.HasExited) { break }
        Save-Screen ("{0}-{1:00}s" -f $mode, $second) $process
    }
    if (-not $process.WaitForExit($limitSeconds * 1000)) {
        Note "  still running after $limitSeconds s: left running, exit code unknown"
        Save-SupportLogs $mode
        return $null
    }
    $code = $process.ExitCode
    Note ("  exit code {0} after {1:0.0} s" -f $code, ((Get-Date) - $started).TotalSeconds)
    Save-SupportLogs $mode
    $log = Join-Path $Output "$mode-NyxolLauncherSetup.log"
    if (Test-Path -LiteralPath $log) {
        # Whether the runtime renders a window that is shown but cloaked: it is not documented how
        # its occlusion detection treats one (checklist 2).
        $ready = Select-String -LiteralPath $log -Pattern "page was ready (\d+) ms after the window was created" |
            Select-Object -First 1
        if ($ready) {
            $ms = [int]$ready.Matches[0].Groups[1].Value
            $verdict = if ($ms -lt 3000) { "the page painted while the window was cloaked" }
                       else { "the page did not paint while the window was cloaked (the show timer revealed it)" }
            Note "  first paint: ready $ms ms after the window was created: $verdict"
        } else {
            Note "  first paint: the support log has no 'page was ready' line"
        }
        # The lines for the page's readiness, crashes and hand-overs (checklist 2, 12 and 13).
        Select-String -LiteralPath $log -Pattern ("page was ready|could not|did not answer|" +
            "content process|page loaded again|given up|ends unseen|handing over|launcher started|" +
            "direct handover|library search|web view refused|has no download event|web view data folder") |
            ForEach-Object { Note ("  log: " + $_.Line.Trim()) }
    }
    return $code
}

# ---- the machine ----------------------------------------------------------------------------
Note "NyxolLauncher setup check, $(Get-Date -Format s)"
Note "setup: $Setup ($((Get-Item -LiteralPath $Setup).VersionInfo.FileVersion))"
$os = Get-CimInstance Win32_OperatingSystem
Note "Windows: $($os.Caption) $($os.Version) build $($os.BuildNumber)"
$runtimeVersions = @()
foreach ($root in @("HKLM:\SOFTWARE\WOW6432Node", "HKLM:\SOFTWARE", "HKCU:\Software")) {
    $pv = Read-RegistryValue "$root\Microsoft\EdgeUpdate\Clients\$RuntimeClient" "pv"
    if ($pv -and $pv -ne "0.0.0.0") { $runtimeVersions += "$pv ($root)" }
}
if ($runtimeVersions.Count -gt 0) { Note "web view runtime: $($runtimeVersions -join ', ')" }
else { Note "web view runtime: none registered" }
foreach ($screen in [System.Windows.Forms.Screen]::AllScreens) {
    Note ("display {0}: {1}x{2}, work area {3}x{4}, primary {5}" -f $screen.DeviceName,
        $screen.Bounds.Width, $screen.Bounds.Height, $screen.WorkingArea.Width,
        $screen.WorkingArea.Height, $screen.Primary)
}
$dpi = [NyxolCheckNative]::GetDpiForSystem()
Note ("display scale: {0} dpi = {1:0}%" -f $dpi, ($dpi * 100 / 96))

Write-Host ""
Write-Host $Checklist

# ---- the modes --------------------------------------------------------------------------------
$codes = [ordered]@{}
foreach ($mode in $Modes) {
    switch ($mode) {
        "window" {
            Write-Host "Window mode: go through the checklist above, then close the window."
            $codes[$mode] = Invoke-Setup "window" "" @(1, 2, 4, 8) 1800
        }
        "silent" {
            $codes[$mode] = Invoke-Setup "silent" "/S /D=$InstallFolder" @() 600
            Note "  installed: $(Test-Path -LiteralPath (Join-Path $InstallFolder 'nyxol-launcher.exe'))"
        }
        "update" {
            # Needs an installation to update: the silent one above.
            $codes[$mode] = Invoke-Setup "update" "/UPDATE" @(1, 2, 4) 600
        }
        "noruntime" {
            # The setup reads the runtime's registration itself, so only a machine without the
            # runtime shows this mode; Windows 11 always has it, and removing it is not ours to do.
            if ($runtimeVersions.Count -gt 0) {
                Note "== noruntime: skipped, the runtime is installed (run on a machine without it)"
            } else {
                $codes[$mode] = Invoke-Setup "noruntime" "" @(3, 8) 1800
            }
        }
    }
}

# ---- tidying up -------------------------------------------------------------------------------
$uninstaller = Join-Path $InstallFolder "uninstall.exe"
if (Test-Path -LiteralPath $uninstaller) {
    # "_?=" keeps the uninstaller in place, so that waiting for it means waiting for the removal.
    $removal = Start-Process -FilePath $uninstaller -ArgumentList "/S", "_?=$InstallFolder" -PassThru -Wait
    Note "uninstalled the check's installation: exit code $($removal.ExitCode)"
}

Note ""
Note "exit codes: $(($codes.GetEnumerator() | ForEach-Object { "$($_.Key)=$($_.Value)" }) -join ', ')"
Set-Content -LiteralPath (Join-Path $Output "SUMMARY.txt") -Value $Summary -Encoding UTF8
$zip = "$Output.zip"
Compress-Archive -Path (Join-Path $Output "*") -DestinationPath $zip -Force
Write-Host ""
Write-Host "Send back: $zip"
