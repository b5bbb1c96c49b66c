 ~Version Information
 VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP.   NO  : One line per depth step
	~Well Information
 STRT.M   1200.0 : START DEPTH
 STOP.M   1201.0 : STOP DEPTH
 STEP.M   0.5 : STEP
 NULL.   -999.25 : NULL VALUE
   ~Curve Information
 DEPT.M    : Depth
 RHOB.G/C3 : Density
 	~Parameter Information
 STEP.M   7 : not the depth step
	~A  DEPT  RHOB
 1200.0  2.41
 1200.5  -999.25
 1201.0  2.45
