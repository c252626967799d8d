# Parses a PowerShell script meant for Windows (tools/windows-check.ps1) without running it, and
# lists its syntax errors; the exit code is their number.
param([Parameter(Mandatory = $true)] [string] $Script)
$errors = $null
[void][System.Management.Automation.Language.Parser]::ParseFile(
    (Resolve-Path -LiteralPath $Script).Path, [ref]$null, [ref]$errors)
foreach ($found in $errors) {
    Write-Output ("{0}:{1}:{2}: {3}" -f $Script, $found.Extent.StartLineNumber,
        $found.Extent.StartColumnNumber, $found.Message)
}
exit $errors.Count
